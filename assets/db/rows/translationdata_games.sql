-- Each game's name (TITLE<gameid>) and area name (AREA<gameid>) as translatable texts, taken from
-- gameseq so that the two tables never disagree.
INSERT INTO translationdata (STRID, LANG1, LANG2, LANG3, LANG4, LANG5, LANG6, LANG7, LANG8, LANG9,
                             LANG10, LANG11, LANG12, LANG13)
SELECT 'TITLE' || gameid, lang1, lang2, lang3, lang4, lang5, lang6, lang7, lang8, lang9, lang10,
       lang11, lang12, lang13
FROM gameseq ORDER BY gameid;

INSERT INTO translationdata (STRID, LANG1, LANG2, LANG3, LANG4, LANG5, LANG6, LANG7, LANG8, LANG9,
                             LANG10, LANG11, LANG12, LANG13)
SELECT 'AREA' || gameid, area1, area2, area3, area4, area5, area6, area7, area8, area9, area10,
       area11, area12, area13
FROM gameseq ORDER BY gameid;
