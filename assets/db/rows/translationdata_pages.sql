-- Texts the pages share: the sentence a page shows in place of data it could not read (the
-- score history, Top Scores, About, the learning pages).
INSERT INTO translationdata (STRID, LANG1, LANG2, LANG3, LANG4, LANG5, LANG6, LANG7, LANG8, LANG9,
                             LANG10, LANG11, LANG12, LANG13) VALUES
('TXT16041', 'The data for this page could not be read.', 'No se pudieron leer los datos de esta página.',
 'Não foi possível ler os dados desta página.', 'Les données de cette page n’ont pas pu être lues.',
 'Die Daten dieser Seite konnten nicht gelesen werden.', 'تعذّرت قراءة بيانات هذه الصفحة.',
 'Не удалось прочитать данные этой страницы.', 'このページのデータを読み込めませんでした。', 'Bu sayfanın verileri okunamadı.',
 'Non è stato possibile leggere i dati di questa pagina.', 'Data halaman ini tidak dapat dibaca.', '无法读取此页面的数据。',
 'Δεν ήταν δυνατή η ανάγνωση των δεδομένων αυτής της σελίδας.');
