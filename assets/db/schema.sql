-- Schema of the shipped catalogue-and-norms database "norms.db".
-- The build creates the tables from this file, then loads rows/<table>.csv into the table of that
-- name and runs rows/*.sql. Names and letter case are the ones the data object queries.
-- Empty CSV cells are stored as NULL in INTEGER and REAL columns and as '' in TEXT columns.

-- Version of the shipped file; a documents copy below the application's version is replaced.
CREATE TABLE general (
  dbversion INTEGER NOT NULL
);

-- One row per game. topscore is the game key, acttxt the page name, lang1..lang13 the game's name
-- and area1..area13 its area name in each interface language (area names hold no ",").
CREATE TABLE gameseq (
  gameid INTEGER NOT NULL UNIQUE,
  topscore TEXT NOT NULL UNIQUE,
  acttxt TEXT NOT NULL UNIQUE,
  lang1 TEXT NOT NULL UNIQUE,
  lang2 TEXT,
  lang3 TEXT,
  lang4 TEXT,
  lang5 TEXT,
  lang6 TEXT,
  lang7 TEXT,
  lang8 TEXT,
  lang9 TEXT,
  lang10 TEXT,
  lang11 TEXT,
  lang12 TEXT,
  lang13 TEXT,
  lang TEXT NOT NULL,              -- languages the game is offered in: '%' or language numbers
  area1 TEXT,
  area2 TEXT,
  area3 TEXT,
  area4 TEXT,
  area5 TEXT,
  area6 TEXT,
  area7 TEXT,
  area8 TEXT,
  area9 TEXT,
  area10 TEXT,
  area11 TEXT,
  area12 TEXT,
  area13 TEXT,
  areacolor TEXT,                  -- '#' and six hex digits
  img TEXT,                        -- picture asset: the game key in lower case + '.png'
  crosswalk TEXT NOT NULL UNIQUE,  -- the game's name on the server
  sortorder INTEGER,
  rank INTEGER,
  pro INTEGER,                     -- 3 or more: never listed
  beta INTEGER,                    -- 1: listed in test mode only
  AndroidOnly INTEGER,             -- 1: no page on this platform, never listed
  deprecated INTEGER,
  tc_exclude INTEGER,              -- 1: never proposed by the Training Center
  LOWERISBETTER INTEGER,           -- 1: a lower score is better (norms carry a negative SD)
  topbgcolor TEXT,                 -- six hex digits, no '#'
  bottomlabelcolor TEXT,           -- six hex digits, no '#'
  nextbuttoncolor TEXT,            -- six hex digits, no '#'
  gamecolor TEXT,                  -- 'r,g,b'
  topsquare TEXT,                  -- '1': square picture
  wide TEXT,                       -- 'TRUE': wide picture
  backgroundimage TEXT,            -- 'TRUE': how-to page shows the picture with a background
  apptag TEXT,
  survey TEXT                      -- address of the game's survey page, or ''
);

-- Provisional norms (see README.md): one row per game, age range and level.
CREATE TABLE normsdata (
  GAME TEXT NOT NULL,
  AGE TEXT NOT NULL,
  LEVEL TEXT NOT NULL,             -- '' except for MEMORYSPAN
  MEAN REAL NOT NULL,
  SD REAL NOT NULL,                -- negative for lower-is-better games
  N INTEGER NOT NULL,
  UNIQUE (GAME, AGE, LEVEL)
);

-- The lowest and highest score a game's rule allows (see README.md); the norms must fit inside.
CREATE TABLE scorerange (
  GAME TEXT NOT NULL,
  LEVEL TEXT NOT NULL,             -- '' except for MEMORYSPAN
  MINSCORE REAL NOT NULL,
  MAXSCORE REAL NOT NULL,
  BASIS TEXT NOT NULL,             -- what the bounds rest on
  UNIQUE (GAME, LEVEL)
);

-- Local SCORES column <-> field name in the server's score records.
CREATE TABLE fieldcrosswalk (
  localfieldname TEXT NOT NULL UNIQUE,
  remotefieldname TEXT NOT NULL UNIQUE
);

-- One row of global game settings.
CREATE TABLE gamesettings (
  gametime INTEGER NOT NULL        -- playing time of the timed games, seconds
);

-- The thirteen interface languages.
CREATE TABLE langs (
  langno INTEGER NOT NULL UNIQUE,
  code TEXT NOT NULL UNIQUE,       -- device language code
  lang TEXT NOT NULL               -- name shown in the language picker
);

-- Interface texts: STRID is the text's id (STR<n>, AREA<gameid>, TITLE<gameid>, TXT<n>, ...),
-- LANG1 the English text (the key of translate), LANG2..LANG13 its translations.
CREATE TABLE translationdata (
  STRID TEXT NOT NULL UNIQUE,
  LANG1 TEXT NOT NULL,
  LANG2 TEXT,
  LANG3 TEXT,
  LANG4 TEXT,
  LANG5 TEXT,
  LANG6 TEXT,
  LANG7 TEXT,
  LANG8 TEXT,
  LANG9 TEXT,
  LANG10 TEXT,
  LANG11 TEXT,
  LANG12 TEXT,
  LANG13 TEXT
);

-- Numbered strings for re-translation from the previous language (filled from translationdata).
CREATE TABLE stronly (
  strid TEXT NOT NULL UNIQUE,
  lang1 TEXT,
  lang2 TEXT,
  lang3 TEXT,
  lang4 TEXT,
  lang5 TEXT,
  lang6 TEXT,
  lang7 TEXT,
  lang8 TEXT,
  lang9 TEXT,
  lang10 TEXT,
  lang11 TEXT,
  lang12 TEXT,
  lang13 TEXT
);

-- Layout texts by id.
CREATE TABLE layoutdtls (
  layoutid TEXT NOT NULL UNIQUE,
  lang1 TEXT,
  lang2 TEXT,
  lang3 TEXT,
  lang4 TEXT,
  lang5 TEXT,
  lang6 TEXT,
  lang7 TEXT,
  lang8 TEXT,
  lang9 TEXT,
  lang10 TEXT,
  lang11 TEXT,
  lang12 TEXT,
  lang13 TEXT
);

-- Advertisements for other applications (none shipped).
CREATE TABLE houseads (
  languages TEXT,                  -- a language number or '%'
  storeidios TEXT,
  priorityios INTEGER,
  headline TEXT
);

-- Problems of the chained arithmetic game.
CREATE TABLE mathflow (
  numerator INTEGER NOT NULL,
  operator TEXT NOT NULL,          -- 'X', U+00F7, '-' or '+'
  denominator INTEGER NOT NULL,
  answer INTEGER NOT NULL
);

-- Learning items: concept 0 = activity, else concept (tip); titles and descriptions per language.
CREATE TABLE learning (
  id INTEGER NOT NULL UNIQUE,
  concept INTEGER NOT NULL,
  concept1 TEXT,
  concept2 TEXT,
  concept3 TEXT,
  concept4 TEXT,
  concept5 TEXT,
  concept6 TEXT,
  concept7 TEXT,
  concept8 TEXT,
  concept9 TEXT,
  concept10 TEXT,
  concept11 TEXT,
  concept12 TEXT,
  concept13 TEXT,
  description1 TEXT,
  description2 TEXT,
  description3 TEXT,
  description4 TEXT,
  description5 TEXT,
  description6 TEXT,
  description7 TEXT,
  description8 TEXT,
  description9 TEXT,
  description10 TEXT,
  description11 TEXT,
  description12 TEXT,
  description13 TEXT,
  alsoinclude INTEGER
);
