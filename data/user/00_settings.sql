-- Default options of a new installation. The program adds any of them that is
-- missing when it opens the user database, and never changes an existing row.

INSERT INTO Settings(Key,Value) VALUES('InternetPage','https://www.varnikor.bg/');
INSERT INTO Settings(Key,Value) VALUES('FontName','MS Sans Serif');
INSERT INTO Settings(Key,Value) VALUES('FontSize','8');
INSERT INTO Settings(Key,Value) VALUES('FontBold','0');
INSERT INTO Settings(Key,Value) VALUES('FontCharset','204');
INSERT INTO Settings(Key,Value) VALUES('FontItalic','0');
INSERT INTO Settings(Key,Value) VALUES('AutomaticUpdates','0');
INSERT INTO Settings(Key,Value) VALUES('ListUpdatesPage','https://update.varnikor.bg/start/listupdates.php?luid=[LUID]');
INSERT INTO Settings(Key,Value) VALUES('GetUpdatePage','https://update.varnikor.bg/start/getupdate.php?uid=[UID]');
