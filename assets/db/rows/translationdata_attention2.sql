-- The texts of the divided-attention games and Speed Trivia: the prompt's first line (STR86), the
-- seven picture categories (the missed words' heading STR85 is the language games'), and the two match prompts.
-- Text ids of these games start at 9101.
INSERT INTO translationdata (STRID, LANG1, LANG2, LANG3, LANG4, LANG5, LANG6, LANG7, LANG8, LANG9,
                             LANG10, LANG11, LANG12, LANG13) VALUES
('STR86', 'Tap every picture of', 'Toca cada imagen de', 'Toque em cada imagem de', 'Touchez chaque image de',
 'Tippe auf jedes Bild von', 'المس كل صورة من', 'Нажмите на каждую картинку:', '次の絵をすべてタップ：',
 'Şunların her resmine dokunun:', 'Tocca ogni immagine di', 'Ketuk setiap gambar', '点击所有这些图片：',
 'Πατήστε κάθε εικόνα με'),
('TXT9101', 'Shapes', 'Formas', 'Formas', 'Formes', 'Formen', 'أشكال', 'Фигуры', '図形', 'Şekiller', 'Forme',
 'Bentuk', '形状', 'Σχήματα'),
('TXT9102', 'Cards', 'Cartas', 'Cartas', 'Cartes', 'Karten', 'أوراق اللعب', 'Карты', 'トランプ', 'Kartlar', 'Carte',
 'Kartu', '扑克牌', 'Τράπουλα'),
('TXT9103', 'Dice', 'Dados', 'Dados', 'Dés', 'Würfel', 'نرد', 'Кубики', 'サイコロ', 'Zarlar', 'Dadi', 'Dadu', '骰子',
 'Ζάρια'),
('TXT9104', 'People', 'Personas', 'Pessoas', 'Personnes', 'Menschen', 'أشخاص', 'Люди', '人', 'İnsanlar', 'Persone',
 'Orang', '人物', 'Άνθρωποι'),
('TXT9105', 'Animals', 'Animales', 'Animais', 'Animaux', 'Tiere', 'حيوانات', 'Животные', '動物', 'Hayvanlar',
 'Animali', 'Hewan', '动物', 'Ζώα'),
('TXT9106', 'Cars', 'Coches', 'Carros', 'Voitures', 'Autos', 'سيارات', 'Машины', '車', 'Arabalar', 'Auto', 'Mobil',
 '汽车', 'Αυτοκίνητα'),
('TXT9107', 'Tools', 'Herramientas', 'Ferramentas', 'Outils', 'Werkzeuge', 'أدوات', 'Инструменты', '道具', 'Aletler',
 'Attrezzi', 'Perkakas', '工具', 'Εργαλεία'),
('TXT9108', 'Match by Color', 'Empareja por color', 'Combine pela cor', 'Associez par couleur', 'Nach Farbe zuordnen',
 'طابق حسب اللون', 'Совпадение по цвету', '色で合わせる', 'Renge göre eşleştir', 'Abbina per colore',
 'Cocokkan menurut warna', '按颜色匹配', 'Ταίριαξε κατά χρώμα'),
('TXT9109', 'Match by Shape', 'Empareja por forma', 'Combine pela forma', 'Associez par forme', 'Nach Form zuordnen',
 'طابق حسب الشكل', 'Совпадение по форме', '形で合わせる', 'Şekle göre eşleştir', 'Abbina per forma',
 'Cocokkan menurut bentuk', '按形状匹配', 'Ταίριαξε κατά σχήμα');
