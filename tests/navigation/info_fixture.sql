-- Two tabs, a three-level tree, an orphan category and a category past 16 bits.
INSERT INTO cs VALUES (1, 'По тематика', 0, 1);
INSERT INTO cs VALUES (2, 'Данъци', 1, 2);
INSERT INTO cs VALUES (3, 'Труд', 1, 1);
INSERT INTO cs VALUES (4, 'Местни такси', 2, 1);
INSERT INTO cs VALUES (5, 'Данък <върху> дохода & оборота', 2, 2);
INSERT INTO cs VALUES (6, 'Наем', 4, 1);
INSERT INTO cs VALUES (7, 'Сирак', 99, 1);
INSERT INTO cs VALUES (50, 'По вид', 0, 2);
INSERT INTO cs VALUES (51, 'Закони', 50, 1);
INSERT INTO cs VALUES (40000, 'Счетоводство', 0, 3);
INSERT INTO cs VALUES (40001, 'Годишно приключване', 40000, 1);
INSERT INTO cts VALUES (50, 'N');
INSERT INTO cts VALUES (1, 'Y');
INSERT INTO cts VALUES (40000, 'N');
-- An act with two versions, the current one repealed; a single document; a stored form.
INSERT INTO dt VALUES (10, 'Закон за <примерите>', '', 'ЗП', 'c1tiz', 1002, 1, '1');
INSERT INTO dv VALUES (1001, 10, 5, 'c1tiz', 'New');
INSERT INTO dv VALUES (1002, 10, 9, 'c1tj4', '5');
INSERT INTO dt VALUES (11, 'Указание за примерите', '', '', 'c1tiz', 20001, 2, '4');
INSERT INTO dt VALUES (12, 'Образец на заявление', '7', '', 'c1tiz', 7, 0, '7');
INSERT INTO dt VALUES (13, 'Скрит документ', '', '', 'c1tiz', 0, 2, '2');
INSERT INTO dc VALUES (40001, 10);
INSERT INTO dc VALUES (40001, 11);
INSERT INTO dc VALUES (40001, 12);
INSERT INTO dc VALUES (40001, 13);
