-- Consistency checks run by the build after loading the rows. Each check is one query after a
-- "-- check:" line; a query that returns any row fails the build with the check's text.

-- check: general holds one row with dbversion 189 or more
SELECT count(*) FROM general HAVING count(*) != 1 OR min(dbversion) < 189;

-- check: gamesettings holds one row with a positive gametime
SELECT count(*) FROM gamesettings HAVING count(*) != 1 OR min(gametime) <= 0;

-- check: langs holds the thirteen languages numbered 1 to 13
SELECT count(*) FROM langs HAVING count(*) != 13 OR min(langno) != 1 OR max(langno) != 13;

-- check: game keys and page names are upper case letters and digits
SELECT topscore, acttxt FROM gameseq
WHERE topscore GLOB '*[^A-Z0-9]*' OR acttxt GLOB '*[^A-Z0-9]*' OR topscore = '' OR acttxt = '';

-- check: every game has a name and an area name in all thirteen languages
SELECT topscore FROM gameseq
WHERE '' IN (ifnull(lang1, ''), ifnull(lang2, ''), ifnull(lang3, ''), ifnull(lang4, ''),
             ifnull(lang5, ''), ifnull(lang6, ''), ifnull(lang7, ''), ifnull(lang8, ''),
             ifnull(lang9, ''), ifnull(lang10, ''), ifnull(lang11, ''), ifnull(lang12, ''),
             ifnull(lang13, ''),
             ifnull(area1, ''), ifnull(area2, ''), ifnull(area3, ''), ifnull(area4, ''),
             ifnull(area5, ''), ifnull(area6, ''), ifnull(area7, ''), ifnull(area8, ''),
             ifnull(area9, ''), ifnull(area10, ''), ifnull(area11, ''), ifnull(area12, ''),
             ifnull(area13, ''));

-- check: area names hold no comma (score summaries join game, area and score with commas)
SELECT topscore FROM gameseq
WHERE (area1 || area2 || area3 || area4 || area5 || area6 || area7 || area8 || area9 || area10 ||
       area11 || area12 || area13) GLOB '*,*';

-- check: one area name has one colour and one translation per language
SELECT a.topscore, b.topscore FROM gameseq a JOIN gameseq b ON a.area1 = b.area1 AND a.gameid < b.gameid
WHERE a.areacolor IS NOT b.areacolor OR a.area2 IS NOT b.area2 OR a.area3 IS NOT b.area3
   OR a.area4 IS NOT b.area4 OR a.area5 IS NOT b.area5 OR a.area6 IS NOT b.area6
   OR a.area7 IS NOT b.area7 OR a.area8 IS NOT b.area8 OR a.area9 IS NOT b.area9
   OR a.area10 IS NOT b.area10 OR a.area11 IS NOT b.area11 OR a.area12 IS NOT b.area12
   OR a.area13 IS NOT b.area13;

-- check: in every language, two areas never share a name (lists and colours are keyed by it)
SELECT DISTINCT a.area1, b.area1 FROM gameseq a JOIN gameseq b ON a.area1 < b.area1
WHERE a.area2 = b.area2 OR a.area3 = b.area3 OR a.area4 = b.area4 OR a.area5 = b.area5
   OR a.area6 = b.area6 OR a.area7 = b.area7 OR a.area8 = b.area8 OR a.area9 = b.area9
   OR a.area10 = b.area10 OR a.area11 = b.area11 OR a.area12 = b.area12 OR a.area13 = b.area13;

-- check: game names, area names and texts hold no ASCII apostrophe (use the typographic one)
SELECT topscore FROM gameseq
WHERE (lang1 || lang2 || lang3 || lang4 || lang5 || lang6 || lang7 || lang8 || lang9 || lang10 ||
       lang11 || lang12 || lang13 || area1 || area2 || area3 || area4 || area5 || area6 || area7 ||
       area8 || area9 || area10 || area11 || area12 || area13) GLOB '*''*'
UNION ALL
SELECT STRID FROM translationdata
WHERE (LANG1 || LANG2 || LANG3 || LANG4 || LANG5 || LANG6 || LANG7 || LANG8 || LANG9 || LANG10 ||
       LANG11 || LANG12 || LANG13) GLOB '*''*';

-- check: colours are written as the readers expect
SELECT topscore FROM gameseq
WHERE ifnull(areacolor, '') NOT GLOB '#[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]'
   OR ifnull(topbgcolor, '') NOT GLOB '[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]'
   OR ifnull(bottomlabelcolor, '') NOT GLOB '[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]'
   OR ifnull(nextbuttoncolor, '') NOT GLOB '[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]'
   OR ifnull(gamecolor, '') NOT GLOB '[0-9]*,[0-9]*,[0-9]*';

-- check: a game's picture is its key in lower case followed by .png
SELECT topscore, img FROM gameseq WHERE img IS NOT lower(topscore) || '.png';

-- check: the offered languages are '%' or language numbers
SELECT topscore, lang FROM gameseq WHERE lang != '%' AND (lang = '' OR lang GLOB '*[^0-9,]*');

-- check: flags are 0 or 1 and pro is a number
SELECT topscore FROM gameseq
WHERE ifnull(beta, 0) NOT IN (0, 1) OR ifnull(AndroidOnly, 0) NOT IN (0, 1)
   OR ifnull(deprecated, 0) NOT IN (0, 1) OR ifnull(tc_exclude, 0) NOT IN (0, 1)
   OR ifnull(LOWERISBETTER, 0) NOT IN (0, 1) OR typeof(pro) != 'integer'
   OR typeof(sortorder) != 'integer' OR typeof(rank) != 'integer';

-- check: every game has norms for every age range (for MEMORYSPAN for every level)
WITH ages(a_age) AS (VALUES ('5-9'), ('10-15'), ('16-20'), ('21-30'), ('31-40'), ('41-50'),
                            ('51-60'), ('61-70'), ('70+'), ('5-6'), ('7-8'), ('9-10'), ('11-12'),
                            ('13-14'), ('15-16'), ('17-18'), ('19-24'), ('25-30'), ('71+')),
     levels(l_game, l_level) AS (SELECT topscore, '' FROM gameseq WHERE topscore != 'MEMORYSPAN'
                                 UNION ALL VALUES ('MEMORYSPAN', 'Half Round 1'),
                                                  ('MEMORYSPAN', 'Half Round 2'),
                                                  ('MEMORYSPAN', 'Full Round'))
SELECT l_game, l_level, a_age FROM levels, ages
WHERE NOT EXISTS (SELECT 1 FROM normsdata n
                  WHERE n.GAME = l_game AND n.LEVEL = l_level AND n.AGE = a_age);

-- check: norms rows belong to catalogue games and only MEMORYSPAN norms have a level
SELECT GAME, AGE, LEVEL FROM normsdata
WHERE GAME NOT IN (SELECT topscore FROM gameseq)
   OR (GAME = 'MEMORYSPAN') != (LEVEL != '');

-- check: norms have N of 8 or more and a non-zero SD, negative exactly for lower-is-better games
SELECT n.GAME, n.AGE, n.SD, n.N FROM normsdata n JOIN gameseq g ON g.topscore = n.GAME
WHERE typeof(n.N) != 'integer' OR n.N < 8 OR typeof(n.SD) != 'real' OR n.SD = 0
   OR typeof(n.MEAN) != 'real' OR (n.SD < 0) != (ifnull(g.LOWERISBETTER, 0) = 1);

-- check: every game (for MEMORYSPAN every level) has one score range, lowest below highest
SELECT topscore, '' FROM gameseq
WHERE topscore != 'MEMORYSPAN'
  AND NOT EXISTS (SELECT 1 FROM scorerange r WHERE r.GAME = topscore AND r.LEVEL = '')
UNION ALL
SELECT GAME, LEVEL FROM scorerange
WHERE typeof(MINSCORE) NOT IN ('integer', 'real') OR typeof(MAXSCORE) NOT IN ('integer', 'real')
   OR MINSCORE >= MAXSCORE OR trim(BASIS) = ''
   OR NOT EXISTS (SELECT 1 FROM normsdata n WHERE n.GAME = scorerange.GAME AND n.LEVEL = scorerange.LEVEL);

-- check: norms fit their game's score range: the mean inside it, |SD| above 0 and below its width
SELECT n.GAME, n.LEVEL, n.AGE, n.MEAN, n.SD, r.MINSCORE, r.MAXSCORE FROM normsdata n
LEFT JOIN scorerange r ON r.GAME = n.GAME AND r.LEVEL = n.LEVEL
WHERE r.GAME IS NULL OR n.MEAN < r.MINSCORE OR n.MEAN > r.MAXSCORE
   OR abs(n.SD) <= 0 OR abs(n.SD) >= r.MAXSCORE - r.MINSCORE;

-- check: every interface text is translated into all thirteen languages
SELECT STRID FROM translationdata
WHERE '' IN (ifnull(LANG1, ''), ifnull(LANG2, ''), ifnull(LANG3, ''), ifnull(LANG4, ''),
             ifnull(LANG5, ''), ifnull(LANG6, ''), ifnull(LANG7, ''), ifnull(LANG8, ''),
             ifnull(LANG9, ''), ifnull(LANG10, ''), ifnull(LANG11, ''), ifnull(LANG12, ''),
             ifnull(LANG13, ''));

-- check: one English text has one translation per language
SELECT a.STRID, b.STRID FROM translationdata a JOIN translationdata b
  ON a.LANG1 = b.LANG1 AND a.rowid < b.rowid
WHERE a.LANG2 IS NOT b.LANG2 OR a.LANG3 IS NOT b.LANG3 OR a.LANG4 IS NOT b.LANG4
   OR a.LANG5 IS NOT b.LANG5 OR a.LANG6 IS NOT b.LANG6 OR a.LANG7 IS NOT b.LANG7
   OR a.LANG8 IS NOT b.LANG8 OR a.LANG9 IS NOT b.LANG9 OR a.LANG10 IS NOT b.LANG10
   OR a.LANG11 IS NOT b.LANG11 OR a.LANG12 IS NOT b.LANG12 OR a.LANG13 IS NOT b.LANG13;

-- check: every game has its name and area text (TITLE and AREA followed by the game id)
SELECT topscore FROM gameseq
WHERE 'TITLE' || gameid NOT IN (SELECT STRID FROM translationdata)
   OR 'AREA' || gameid NOT IN (SELECT STRID FROM translationdata);

-- check: stronly holds exactly the numbered STR texts
SELECT STRID FROM translationdata WHERE STRID GLOB 'STR[0-9]*' AND STRID NOT IN (SELECT strid FROM stronly)
UNION ALL
SELECT strid FROM stronly WHERE strid NOT IN (SELECT STRID FROM translationdata);

-- check: the field cross-walk names columns of the local SCORES table
SELECT localfieldname FROM fieldcrosswalk
WHERE localfieldname NOT IN ('GAME', 'LEVEL', 'SCORE1', 'SCORE2', 'SCORE3', 'ACCURACY', 'GAMENAME',
                             'OS', 'REACTIONTIME', 'TOTALANSWERED', 'TOTALRIGHT', 'UNIQUEID',
                             'NAME', 'GAMEDATE', 'YOB', 'VERSION', 'REMOTEKEY', 'SYNCED');

-- check: arithmetic problems are right and divisions exact
SELECT numerator, operator, denominator, answer FROM mathflow
WHERE operator NOT IN ('X', '÷', '-', '+')
   OR (operator = '÷' AND numerator % denominator != 0)
   OR answer != CASE operator WHEN 'X' THEN numerator * denominator
                              WHEN '÷' THEN numerator / denominator
                              WHEN '-' THEN numerator - denominator
                              ELSE numerator + denominator END;

-- check: every arithmetic result, and every number 1 to 12, is the top number of some problem
WITH RECURSIVE first(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM first WHERE n < 12)
SELECT n FROM (SELECT answer AS n FROM mathflow UNION SELECT n FROM first)
WHERE n NOT IN (SELECT numerator FROM mathflow);

-- check: every game has its how-to, goal and instruction texts (HOWTO, GOAL and INSTRUCT followed by the game id)
SELECT topscore FROM gameseq
WHERE 'HOWTO' || gameid NOT IN (SELECT STRID FROM translationdata)
   OR 'GOAL' || gameid NOT IN (SELECT STRID FROM translationdata)
   OR 'INSTRUCT' || gameid NOT IN (SELECT STRID FROM translationdata);

-- check: every learning item has its title and description in all thirteen languages
SELECT id FROM learning
WHERE '' IN (trim(ifnull(concept1, '')), trim(ifnull(concept2, '')), trim(ifnull(concept3, '')),
             trim(ifnull(concept4, '')), trim(ifnull(concept5, '')), trim(ifnull(concept6, '')),
             trim(ifnull(concept7, '')), trim(ifnull(concept8, '')), trim(ifnull(concept9, '')),
             trim(ifnull(concept10, '')), trim(ifnull(concept11, '')), trim(ifnull(concept12, '')),
             trim(ifnull(concept13, '')),
             trim(ifnull(description1, '')), trim(ifnull(description2, '')), trim(ifnull(description3, '')),
             trim(ifnull(description4, '')), trim(ifnull(description5, '')), trim(ifnull(description6, '')),
             trim(ifnull(description7, '')), trim(ifnull(description8, '')), trim(ifnull(description9, '')),
             trim(ifnull(description10, '')), trim(ifnull(description11, '')), trim(ifnull(description12, '')),
             trim(ifnull(description13, '')));

-- check: a learning item is a concept (1) or an activity (0) and names an existing other item or none (0)
SELECT id FROM learning
WHERE typeof(concept) != 'integer' OR concept NOT IN (0, 1) OR typeof(alsoinclude) != 'integer'
   OR alsoinclude < 0 OR alsoinclude = id
   OR (alsoinclude > 0 AND alsoinclude NOT IN (SELECT id FROM learning));

-- check: learning texts hold no address but the assets' (nothing remote) and titles no ASCII apostrophe
SELECT id FROM learning
WHERE replace(lower(concept1 || concept2 || concept3 || concept4 || concept5 || concept6 || concept7 ||
                    concept8 || concept9 || concept10 || concept11 || concept12 || concept13 ||
                    description1 || description2 || description3 || description4 || description5 ||
                    description6 || description7 || description8 || description9 || description10 ||
                    description11 || description12 || description13),
              'file:///android_asset/', '') GLOB '*[a-z]:*//*'
   OR (description1 || description2 || description3 || description4 || description5 || description6 ||
       description7 || description8 || description9 || description10 || description11 || description12 ||
       description13) GLOB '*[''"(=]//*'
   OR (concept1 || concept2 || concept3 || concept4 || concept5 || concept6 || concept7 || concept8 ||
       concept9 || concept10 || concept11 || concept12 || concept13) GLOB '*''*';
