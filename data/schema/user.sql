-- The user's own data: options and interface texts, opened documents,
-- the personal folder and notes.

CREATE TABLE Settings (Key TEXT NOT NULL UNIQUE, Value TEXT);

CREATE TABLE od (id INTEGER PRIMARY KEY, dvi INTEGER, tp TEXT, dt TEXT);
CREATE INDEX od_doc ON od(dvi, tp);

CREATE TABLE fv (id INTEGER PRIMARY KEY, pid INTEGER, nm TEXT);
CREATE INDEX fv_pid ON fv(pid);

CREATE TABLE dfv (id INTEGER PRIMARY KEY, fid INTEGER, dvi INTEGER, tp TEXT);
CREATE INDEX dfv_fid ON dfv(fid);

CREATE TABLE dn (id INTEGER PRIMARY KEY, dvi INTEGER, nt TEXT, tp TEXT);
CREATE INDEX dn_doc ON dn(dvi, tp);
