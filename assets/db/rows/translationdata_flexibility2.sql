-- The direction words of Changing Directions (STR111 left, STR112 right, STR117 up, STR118 down).
-- Text ids of this game start at 9301.
INSERT INTO translationdata (STRID, LANG1, LANG2, LANG3, LANG4, LANG5, LANG6, LANG7, LANG8, LANG9,
                             LANG10, LANG11, LANG12, LANG13) VALUES
('STR111', 'Left', 'Izquierda', 'Esquerda', 'Gauche', 'Links', 'يسار', 'Влево', '左', 'Sol', 'Sinistra', 'Kiri',
 '左', 'Αριστερά'),
('STR112', 'Right', 'Derecha', 'Direita', 'Droite', 'Rechts', 'يمين', 'Вправо', '右', 'Sağ', 'Destra', 'Kanan',
 '右', 'Δεξιά'),
('STR117', 'Up', 'Arriba', 'Cima', 'Haut', 'Oben', 'أعلى', 'Вверх', '上', 'Yukarı', 'Su', 'Atas', '上', 'Πάνω'),
('STR118', 'Down', 'Abajo', 'Baixo', 'Bas', 'Unten', 'أسفل', 'Вниз', '下', 'Aşağı', 'Giù', 'Bawah', '下',
 'Κάτω');
