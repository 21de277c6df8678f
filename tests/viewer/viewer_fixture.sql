-- A small library for the document window: two acts with versions and documents
-- of every header layout. Date keys: c0qs5 2019-01-01, c0yib 2020-01-15,
-- c0yvt 2020-06-01, c16d9 2021-03-01, c1ebd 2022-06-01.

-- Act 1: three versions (issues 5, 20, 40); version 12 has no element rows but a
-- structure whose rows come out of order; version 13 has no structure rows.
INSERT INTO dt VALUES (1, 'Закон за <теста>', '', 'ЗТ', 'c0yib', 11, 1, '1');
INSERT INTO dv VALUES (10, 1, 5, 'c0yib', '1');
INSERT INTO dv VALUES (11, 1, 20, 'c16d9', '5');
INSERT INTO dv VALUES (12, 1, 40, 'c1ebd', '1');
INSERT INTO dv VALUES (13, 1, 41, 'c1ebd', '1');

INSERT INTO de1 VALUES (100, 1, '', '', 'ЗАКОН ЗА <ТЕСТА>' || char(127), '1');
INSERT INTO de1 VALUES (101, 1, '', '', '  Обн. ДВ. бр.5 от 15 Януари 2020г.' || char(10) || 'изм. ДВ. бр.20  ', '2');
INSERT INTO de1 VALUES (102, 1, 'Глава <първа>', 'ОБЩИ' || char(10) || 'ПОЛОЖЕНИЯ', '', '3');
INSERT INTO de1 VALUES (103, 1, 'Чл. 1', '', 'Урежда се по Закон за другото.' || char(10) || 'Ред [[ф1]].', '5');
INSERT INTO de1 VALUES (104, 1, '103', 'Ф1', '<b>фрагмент</b>', '10');
INSERT INTO de1 VALUES (105, 1, 'Чл. "2"', 'Заглавие <2>', 'Вижте Наредба 1 и <a href="x">Наредба 1</a>. [[app_1_pic.png]][[APP_1_pic.png]]', '6');
INSERT INTO de1 VALUES (106, 1, '', '', 'Заключителна разпоредба.', '7');
INSERT INTO de1 VALUES (107, 1, '§ 1', 'Параграф', 'Текст на параграфа.', '8');
INSERT INTO de1 VALUES (108, 1, 'x', '', 'картина', 'i');

INSERT INTO ds1 VALUES (1000, 10, 100, 0);
INSERT INTO ds1 VALUES (1001, 10, 101, 1000);
INSERT INTO ds1 VALUES (1002, 10, 102, 1000);
INSERT INTO ds1 VALUES (1003, 10, 103, 1002);
INSERT INTO ds1 VALUES (1004, 10, 105, 1002);
INSERT INTO ds1 VALUES (1005, 10, 108, 1002);
INSERT INTO ds1 VALUES (1006, 10, 106, 1000);
INSERT INTO ds1 VALUES (1007, 10, 107, 1000);

INSERT INTO ds1 VALUES (1100, 11, 100, 0);
INSERT INTO ds1 VALUES (1101, 11, 103, 1100);

-- Out of order: 1240's parent 1250 comes after it in the order of parents.
INSERT INTO ds1 VALUES (1200, 12, 100, 0);
INSERT INTO ds1 VALUES (1250, 12, 102, 1200);
INSERT INTO ds1 VALUES (1240, 12, 103, 1250);
INSERT INTO ds1 VALUES (1260, 12, 105, 1240);
INSERT INTO ds1 VALUES (1210, 12, 106, 1200);
INSERT INTO ds1 VALUES (1270, 12, 107, 9999);

-- References of act 1: to an article of act 2, to a document without versions, and
-- one held by a heading (never shown as text) before them.
INSERT INTO el VALUES (1, 1, 102, 'ОБЩИ', 2, 'top', NULL);
INSERT INTO el VALUES (2, 1, 103, 'Закон за другото', 2, 'Чл. 3', NULL);
INSERT INTO el VALUES (3, 1, 105, 'Наредба 1', 3, 'Чл. 9', NULL);

-- Act 2: two versions; its article "Чл. 3" is structure 2001 in version 20 and
-- 2101 in version 21.
INSERT INTO dt VALUES (2, 'Закон за другото', '', 'ЗД', 'c0qs5', 21, 1, '1');
INSERT INTO dv VALUES (20, 2, 1, 'c0qs5', '1');
INSERT INTO dv VALUES (21, 2, 30, 'c16d9', '1');
INSERT INTO de1 VALUES (200, 2, '', '', 'ЗАКОН ЗА ДРУГОТО', '1');
INSERT INTO de1 VALUES (201, 2, 'Чл. 3', '', 'Текст.', '5');
INSERT INTO ds1 VALUES (2000, 20, 200, 0);
INSERT INTO ds1 VALUES (2001, 20, 201, 2000);
INSERT INTO ds1 VALUES (2100, 21, 200, 0);
INSERT INTO ds1 VALUES (2101, 21, 201, 2100);

-- Documents without versions (table 2), one per header layout.
INSERT INTO dt VALUES (3, 'Наредба <№1>', 'втори ред', 'НАР & Co', 'c0yvt', 300, 2, '4');
INSERT INTO de2 VALUES (300, 3, '', 'Въведение <1>', 'Ред1' || char(10) || 'Ред2: Закон за теста и Закон. [[Бел]]', '5');
INSERT INTO de2 VALUES (301, 3, '300', 'бел', '<i>бележка</i>', '10');
INSERT INTO el VALUES (4, 2, 300, 'Закон', 2, 'top', 'N');
INSERT INTO el VALUES (5, 2, 300, 'Закон за теста', 1, 'Чл. 1', 'N');

INSERT INTO dt VALUES (4, 'Решение', 'ред', '', 'c0yvt', 400, 2, '5');
INSERT INTO de2 VALUES (400, 4, '', '', 'Текст на решението.', '8');
INSERT INTO el VALUES (6, 2, 400, 'Закон за теста', 1, 'top', 'Y');
INSERT INTO el VALUES (7, 2, 400, 'чл. 1 от ЗТ', 1, 'Чл. 1', 'Y');
INSERT INTO el VALUES (8, 2, 400, 'Закон за другото', 2, 'top', 'Y');

INSERT INTO dt VALUES (5, 'Указания', 'ред', '', 'c16d9', 500, 2, '10');
INSERT INTO de2 VALUES (500, 5, 'Раздел I', 'Заглавие', 'съдържание', '3');
INSERT INTO el VALUES (9, 2, 500, 'Закон за теста', 1, 'top', 'N');
INSERT INTO el VALUES (10, 2, 500, 'Наредба', 3, 'top', '');

INSERT INTO dt VALUES (6, 'Писмо', 'Изх. № 5', '', 'c0yvt', 600, 2, '3');
INSERT INTO de2 VALUES (600, 6, '', '', 'Едно' || char(10) || 'Две', '7');

INSERT INTO dt VALUES (7, 'Становище', 'ред', '', 'c1ebd', 700, 2, '9');
INSERT INTO de2 VALUES (700, 7, '', '', '', '6');

-- Broken: no table number, a table number out of range, a missing text element.
INSERT INTO dt VALUES (8, 'Без текст', '', '', 'c0yvt', 800, 0, '9');
INSERT INTO dt VALUES (9, 'Лоша таблица', '', '', 'c0yvt', 900, 7, '9');
INSERT INTO dt VALUES (10, 'Без елемент', '', '', 'c0yvt', 999, 2, '9');

-- A stored PDF form and the picture of act 1.
INSERT INTO dt VALUES (11, 'Формуляр', '2', '', 'c0yvt', 0, 0, '7');
INSERT INTO bf VALUES (1, 'pic.png', 1, 'i', 'PNG%0^%%0^');
INSERT INTO bf VALUES (2, '../../evil.pdf', 11, 'f', '%PDF');
INSERT INTO bf VALUES (3, '..', 11, 'f', 'x');
INSERT INTO bf VALUES (4, 'blank.pdf', 11, 'f', '   ');
