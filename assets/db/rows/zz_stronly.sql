-- The numbered interface strings, for re-translating texts from the previous language.
-- Runs after every other rows file so that it sees all of translationdata.
INSERT INTO stronly (strid, lang1, lang2, lang3, lang4, lang5, lang6, lang7, lang8, lang9, lang10,
                     lang11, lang12, lang13)
SELECT STRID, LANG1, LANG2, LANG3, LANG4, LANG5, LANG6, LANG7, LANG8, LANG9, LANG10, LANG11,
       LANG12, LANG13
FROM translationdata WHERE STRID GLOB 'STR[0-9]*' ORDER BY rowid;
