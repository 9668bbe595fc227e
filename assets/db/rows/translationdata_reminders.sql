-- Texts of the reminder schedule page.
INSERT INTO translationdata (STRID, LANG1, LANG2, LANG3, LANG4, LANG5, LANG6, LANG7, LANG8, LANG9,
                             LANG10, LANG11, LANG12, LANG13) VALUES
  ('TXT11301', 'Daily training reminders', 'Recordatorios diarios de entrenamiento', 'Lembretes diários de treino', 'Rappels d’entraînement quotidiens', 'Tägliche Trainingserinnerungen', 'تذكيرات التدريب اليومية', 'Ежедневные напоминания о тренировке', '毎日のトレーニングのリマインダー', 'Günlük antrenman hatırlatıcıları', 'Promemoria giornalieri di allenamento', 'Pengingat latihan harian', '每日训练提醒', 'Καθημερινές υπενθυμίσεις εξάσκησης'),
  ('TXT11302', 'Reminder 1', 'Recordatorio 1', 'Lembrete 1', 'Rappel 1', 'Erinnerung 1', 'التذكير 1', 'Напоминание 1', 'リマインダー 1', 'Hatırlatıcı 1', 'Promemoria 1', 'Pengingat 1', '提醒 1', 'Υπενθύμιση 1'),
  ('TXT11303', 'Reminder 2', 'Recordatorio 2', 'Lembrete 2', 'Rappel 2', 'Erinnerung 2', 'التذكير 2', 'Напоминание 2', 'リマインダー 2', 'Hatırlatıcı 2', 'Promemoria 2', 'Pengingat 2', '提醒 2', 'Υπενθύμιση 2'),
  ('TXT11304', 'Reminder 3', 'Recordatorio 3', 'Lembrete 3', 'Rappel 3', 'Erinnerung 3', 'التذكير 3', 'Напоминание 3', 'リマインダー 3', 'Hatırlatıcı 3', 'Promemoria 3', 'Pengingat 3', '提醒 3', 'Υπενθύμιση 3'),
  ('TXT11305', 'Reminders', 'Recordatorios', 'Lembretes', 'Rappels', 'Erinnerungen', 'التذكيرات', 'Напоминания', 'リマインダー', 'Hatırlatıcılar', 'Promemoria', 'Pengingat', '提醒', 'Υπενθυμίσεις'),
  ('TXT11306', 'Vibrate', 'Vibrar', 'Vibrar', 'Vibrer', 'Vibrieren', 'الاهتزاز', 'Вибрация', 'バイブレーション', 'Titreşim', 'Vibrazione', 'Getar', '振动', 'Δόνηση'),
  ('TXT11307', 'Enter the time', 'Introduce la hora', 'Insira a hora', 'Saisissez l’heure', 'Uhrzeit eingeben', 'أدخل الوقت', 'Введите время', '時刻を入力', 'Saati girin', 'Inserisci l’ora', 'Masukkan waktu', '输入时间', 'Εισαγάγετε την ώρα');
