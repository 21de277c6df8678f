-- A small library for the search tests.
-- Act 1 in force: version 10 (2006) has an article on leasing that version 11 (2020) dropped.
INSERT INTO dt VALUES (1, 'Закон за данък върху добавената стойност', '', 'ЗДДС', 'bxz0k', 11, 1, '1');
INSERT INTO dv VALUES (10, 1, 63, 'bxz0k', 'New');
INSERT INTO dv VALUES (11, 1, 95, 'c0yhx', 'Chg');
INSERT INTO de1 VALUES (100, 1, 'Чл. 1', 'Чл. 1', 'Този закон урежда облагането с данък.', '5');
INSERT INTO de1 VALUES (101, 1, 'Чл. 2', 'Чл. 2', 'Лизингът е доставка на стока.', '5');
INSERT INTO de1 VALUES (102, 1, 'Чл. 2', 'Чл. 2', 'Данъчен кредит се ползва по реда на тази глава.', '5');
INSERT INTO ds1 VALUES (1, 10, 100, 0);
INSERT INTO ds1 VALUES (2, 10, 101, 0);
INSERT INTO ds1 VALUES (3, 11, 100, 0);
INSERT INTO ds1 VALUES (4, 11, 102, 0);

-- Act 2, repealed.
INSERT INTO dt VALUES (2, 'Закон за народната просвета', '', 'ЗНП', 'buqqd', 20, 2, '1');
INSERT INTO dv VALUES (20, 2, 86, 'buqqd', '5');
INSERT INTO de2 VALUES (200, 2, 'Чл. 1', 'Чл. 1', 'Учебната година започва на 15 септември.', '5');
INSERT INTO ds2 VALUES (1, 20, 200, 0);

-- Documents without versions.
INSERT INTO dt VALUES (3, 'Наредба за счетоводството', 'на бюджетните организации', '', 'bytnd', 300, 3, '3');
INSERT INTO de3 VALUES (300, 3, 'top', '', 'Амортизацията на активите се начислява ежемесечно.', '3');
INSERT INTO dt VALUES (4, 'Декларация за данък по чл. 50', '7', '', NULL, 0, 0, '7');
INSERT INTO dt VALUES (5, 'Указание за данък-такса', '', '', '', 500, 5, '2');
INSERT INTO de5 VALUES (500, 5, 'top', '', 'Таксата се плаща до края на месеца.', '3');
INSERT INTO dt VALUES (6, 'Правила на Д''Артанян', '', '', 'bzw2l', 400, 4, '3');
INSERT INTO de4 VALUES (400, 6, 'top', '', 'Текст за 25% отстъпка.', '3');

-- Categories: 2 holds the VAT act and the form, 3 the school act, 4 nothing.
INSERT INTO cs VALUES (1, 'Всички', 0, 1);
INSERT INTO cs VALUES (2, 'Данъци', 1, 1);
INSERT INTO cs VALUES (3, 'Образование', 1, 2);
INSERT INTO cs VALUES (4, 'Празна', 1, 3);
INSERT INTO cts VALUES (1, 'Y');
INSERT INTO dc VALUES (2, 1);
INSERT INTO dc VALUES (2, 4);
INSERT INTO dc VALUES (3, 2);
