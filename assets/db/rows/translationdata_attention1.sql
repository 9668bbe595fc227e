-- The texts of the flanker, go/no-go and reaction-sequence games: their prompts. Text ids of these
-- games start at 9001.
INSERT INTO translationdata (STRID, LANG1, LANG2, LANG3, LANG4, LANG5, LANG6, LANG7, LANG8, LANG9,
                             LANG10, LANG11, LANG12, LANG13) VALUES
('TXT9001', 'Which way is the center arrow pointing?', '¿Hacia dónde apunta la flecha del centro?',
 'Para onde aponta a seta do centro?', 'Dans quelle direction pointe la flèche du centre ?',
 'In welche Richtung zeigt der mittlere Pfeil?', 'إلى أي اتجاه يشير السهم الأوسط؟',
 'Куда указывает центральная стрелка?', '中央の矢印はどちらを向いていますか？', 'Ortadaki ok hangi yönü gösteriyor?',
 'In quale direzione punta la freccia centrale?', 'Ke arah mana panah di tengah menunjuk?', '中间的箭头指向哪个方向？',
 'Προς τα πού δείχνει το μεσαίο βέλος;'),
('TXT9002', 'Tap the image!', '¡Toca la imagen!', 'Toque na imagem!', 'Touchez l’image !', 'Tippe auf das Bild!',
 'اضغط على الصورة!', 'Нажмите на изображение!', '画像をタップしてください！', 'Resme dokun!', 'Tocca l’immagine!',
 'Ketuk gambarnya!', '点按图片！', 'Πάτησε την εικόνα!'),
('TXT9003', 'Stop! Don’t tap the image!', '¡Alto! ¡No toques la imagen!', 'Pare! Não toque na imagem!',
 'Stop ! Ne touchez pas l’image !', 'Stopp! Tippe nicht auf das Bild!', 'توقف! لا تضغط على الصورة!',
 'Стоп! Не нажимайте на изображение!', 'ストップ！画像をタップしないでください！', 'Dur! Resme dokunma!',
 'Stop! Non toccare l’immagine!', 'Berhenti! Jangan ketuk gambarnya!', '停！不要点按图片！',
 'Σταμάτα! Μην πατήσεις την εικόνα!'),
('TXT9004', 'Quickly tap the red circle!', '¡Toca rápido el círculo rojo!', 'Toque rápido no círculo vermelho!',
 'Touchez vite le cercle rouge !', 'Tippe schnell auf den roten Kreis!', 'اضغط بسرعة على الدائرة الحمراء!',
 'Быстро нажмите на красный круг!', '赤い丸をすばやくタップしてください！', 'Kırmızı daireye hızlıca dokun!',
 'Tocca subito il cerchio rosso!', 'Ketuk lingkaran merah dengan cepat!', '快速点按红色圆圈！',
 'Πάτησε γρήγορα τον κόκκινο κύκλο!');
