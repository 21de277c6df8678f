-- The legal library. Ids and numbers are INTEGER, so that they compare and sort
-- as numbers; types, texts and date keys are TEXT, so that tp=1 matches '1'.

CREATE TABLE dt (
  id  INTEGER PRIMARY KEY,  -- document id
  tt  TEXT,                 -- title
  st  TEXT,                 -- second title line; for type 7 the bf.id of the stored file
  ar  TEXT,                 -- abbreviation, '' when none
  dt  TEXT,                 -- date key
  lvi INTEGER,              -- type 1: current dv.id; else the key of the text
  tid INTEGER,              -- N of de<N>/ds<N>, 0 for no text
  tp  TEXT                  -- document type
);
CREATE INDEX dt_dt ON dt(dt);
CREATE INDEX dt_lvi ON dt(lvi);

CREATE TABLE dv (
  id  INTEGER PRIMARY KEY,  -- version id
  dti INTEGER,              -- the act
  dv  INTEGER,              -- State Gazette issue number
  vtd TEXT,                 -- date key of the issue
  st  TEXT                  -- status
);
CREATE INDEX dv_dti ON dv(dti);
CREATE INDEX dv_vtd ON dv(vtd);

CREATE TABLE de1 (id INTEGER PRIMARY KEY, dti INTEGER, tid TEXT, tt TEXT, ct TEXT, tp TEXT);
CREATE TABLE de2 (id INTEGER PRIMARY KEY, dti INTEGER, tid TEXT, tt TEXT, ct TEXT, tp TEXT);
CREATE TABLE de3 (id INTEGER PRIMARY KEY, dti INTEGER, tid TEXT, tt TEXT, ct TEXT, tp TEXT);
CREATE TABLE de4 (id INTEGER PRIMARY KEY, dti INTEGER, tid TEXT, tt TEXT, ct TEXT, tp TEXT);
CREATE TABLE de5 (id INTEGER PRIMARY KEY, dti INTEGER, tid TEXT, tt TEXT, ct TEXT, tp TEXT);
CREATE INDEX de1_dti ON de1(dti);
CREATE INDEX de2_dti ON de2(dti);
CREATE INDEX de3_dti ON de3(dti);
CREATE INDEX de4_dti ON de4(dti);
CREATE INDEX de5_dti ON de5(dti);
-- The inserts of a version (tp '10') are found without reading every element.
CREATE INDEX de1_tp ON de1(tp);
CREATE INDEX de2_tp ON de2(tp);
CREATE INDEX de3_tp ON de3(tp);
CREATE INDEX de4_tp ON de4(tp);
CREATE INDEX de5_tp ON de5(tp);

CREATE TABLE ds1 (id INTEGER PRIMARY KEY, dvi INTEGER, eid INTEGER, pid INTEGER);
CREATE TABLE ds2 (id INTEGER PRIMARY KEY, dvi INTEGER, eid INTEGER, pid INTEGER);
CREATE TABLE ds3 (id INTEGER PRIMARY KEY, dvi INTEGER, eid INTEGER, pid INTEGER);
CREATE TABLE ds4 (id INTEGER PRIMARY KEY, dvi INTEGER, eid INTEGER, pid INTEGER);
CREATE TABLE ds5 (id INTEGER PRIMARY KEY, dvi INTEGER, eid INTEGER, pid INTEGER);
CREATE INDEX ds1_dvi ON ds1(dvi);
CREATE INDEX ds2_dvi ON ds2(dvi);
CREATE INDEX ds3_dvi ON ds3(dvi);
CREATE INDEX ds4_dvi ON ds4(dvi);
CREATE INDEX ds5_dvi ON ds5(dvi);
CREATE INDEX ds1_eid ON ds1(eid);
CREATE INDEX ds2_eid ON ds2(eid);
CREATE INDEX ds3_eid ON ds3(eid);
CREATE INDEX ds4_eid ON ds4(eid);
CREATE INDEX ds5_eid ON ds5(eid);

CREATE TABLE el (
  id  INTEGER PRIMARY KEY,  -- order of the references
  sti INTEGER,              -- N of the source element table
  sei INTEGER,              -- source element id (lvi for documents without versions)
  slt TEXT,                 -- link text as written in the source
  dti INTEGER,              -- target document
  dtr TEXT,                 -- target designation, or 'top'
  irf TEXT
);
CREATE INDEX el_src ON el(sti, sei);
CREATE INDEX el_dti ON el(dti);

CREATE TABLE bf (
  id  INTEGER PRIMARY KEY,
  nm  TEXT,                 -- file name
  tid INTEGER,              -- owning document
  tp  TEXT,                 -- 'i' for a picture
  bd  TEXT                  -- bytes, one character each, NUL as %0^ and % as %%
);
CREATE INDEX bf_tid ON bf(tid);

CREATE TABLE cs (id INTEGER PRIMARY KEY, nm TEXT, pid INTEGER, py INTEGER);
CREATE INDEX cs_pid ON cs(pid);

CREATE TABLE cts (rid INTEGER, ae TEXT);

CREATE TABLE dc (cid INTEGER, did INTEGER);
CREATE INDEX dc_cid ON dc(cid);
CREATE INDEX dc_did ON dc(did);

CREATE TABLE dy (wd TEXT, dt TEXT, dn TEXT);

CREATE TABLE tc (nt TEXT, dt TEXT, tp TEXT);
CREATE INDEX tc_dt ON tc(dt);

CREATE TABLE us (id INTEGER PRIMARY KEY, uti INTEGER, cdt TEXT, adt TEXT, tp TEXT);
