-- A file Clear Data left on disk, named before its cause (src/misc/misc_schedule.cpp). Text ids 29050 and on.
INSERT INTO translationdata (STRID, LANG1, LANG2, LANG3, LANG4, LANG5, LANG6, LANG7, LANG8, LANG9,
                             LANG10, LANG11, LANG12, LANG13) VALUES
('TXT29050', '%1 was not cleared: it is still on this computer.',
 '%1 no se borró: sigue en este equipo.',
 '%1 não foi apagado: continua neste computador.',
 '%1 n’a pas été effacé : il est toujours sur cet ordinateur.',
 '%1 wurde nicht gelöscht: es ist noch auf diesem Computer.',
 'لم يُمسح %1: لا يزال على هذا الكمبيوتر.',
 '%1 не удалён: он всё ещё на этом компьютере.',
 '%1 は消去されませんでした。このコンピューターに残っています。',
 '%1 silinmedi: hâlâ bu bilgisayarda.',
 '%1 non è stato cancellato: è ancora su questo computer.',
 '%1 tidak dihapus: masih ada di komputer ini.',
 '%1 未被清除：它仍在这台电脑上。',
 'Το %1 δεν διαγράφηκε: βρίσκεται ακόμη σε αυτόν τον υπολογιστή.');
