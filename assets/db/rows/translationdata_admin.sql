-- Texts of the admin page: a copy of the database that was not saved where the person chose
-- (src/settings/adminactivity.cpp).
INSERT INTO translationdata (STRID, LANG1, LANG2, LANG3, LANG4, LANG5, LANG6, LANG7, LANG8, LANG9,
                             LANG10, LANG11, LANG12, LANG13) VALUES
  ('TXT25000', 'The copy of the database was not saved.', 'La copia de la base de datos no se guardó.', 'A cópia do banco de dados não foi salva.', 'La copie de la base de données n’a pas été enregistrée.', 'Die Kopie der Datenbank wurde nicht gespeichert.', 'لم تُحفظ نسخة قاعدة البيانات.', 'Копия базы данных не была сохранена.', 'データベースのコピーは保存されませんでした。', 'Veritabanının kopyası kaydedilmedi.', 'La copia del database non è stata salvata.', 'Salinan basis data tidak disimpan.', '数据库的副本未保存。', 'Το αντίγραφο της βάσης δεδομένων δεν αποθηκεύτηκε.');
