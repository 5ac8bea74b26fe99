-- Tables, indexes, views and named actions of the working database rfioPro.mdb.
--
-- The build runs this script once on an empty database, then reference.sql.
-- The program itself never creates or alters anything here.
--
-- Conventions (README.md in this folder says more):
--  * Text columns are TEXT and default to Null. Texts taken from the record
--    files are stored untrimmed, spaces included.
--  * Whole numbers are INTEGER, anything that can be fractional (odds, rates,
--    indexes, layout sizes) is REAL. Numeric columns that a computation reads
--    are NOT NULL DEFAULT 0, so a row inserted with only some columns set
--    still adds up; the few exceptions say why.
--  * Meeting dates are TEXT "yyyymmdd", the form the data service uses.
--  * A unique index that the program opens a table on is named
--    "<table>_<index>" (index names are global in SQLite). Its columns, in
--    order, are the seek keys, so their order matters.
--  * Column names keep the data service's exact spelling and case.


------------------------------------------------------------------------------
-- Meeting day
------------------------------------------------------------------------------

-- One row per venue of the imported day, in the order the venues first appear
-- in the race file.
CREATE TABLE "T_kaisaiti" (
    "kno"      INTEGER NOT NULL DEFAULT 0,   -- display order 1, 2, 3
    "kaisaiti" TEXT    NOT NULL,             -- venue name (empty text for an unknown venue code)
    "kai"      TEXT,                         -- meeting code of the betting service, e.g. "50215", "a021012"
    "RACECD"   TEXT                          -- the venue's race-code prefix (10 characters)
);
CREATE UNIQUE INDEX "T_kaisaiti_PrimaryKey" ON "T_kaisaiti" ("kaisaiti");

-- The meeting date of the imported day; one row, seq 1.
CREATE TABLE "T_kaisaibiM" (
    "seq"      INTEGER NOT NULL,
    "kaisaibi" TEXT                          -- yyyymmdd
);
CREATE UNIQUE INDEX "T_kaisaibiM_PrimaryKey" ON "T_kaisaibiM" ("seq");


------------------------------------------------------------------------------
-- Races, runners, horses
------------------------------------------------------------------------------

-- One row per race of the day, from the race file.
--
-- "ne", "ga" and "hi" (year, month, day) are INTEGER although the record holds
-- them as digit text: the odds and payout downloads find a race with
-- "ne=2002 and ga=1 and hi=5", a numeric comparison that would never match
-- "01" stored as text. The digit text converts on insert ("01" becomes 1);
-- readers that need the date back format them as "0000", "00", "00".
CREATE TABLE "W_DEN1" (
    "RACECD"    TEXT NOT NULL,               -- race code: venue 2, year 4, meeting 2, day 2, race 2
    "BASYOCD"   TEXT,
    "basyo"     TEXT,                        -- venue name
    "kai"       TEXT,
    "KAISAI"    TEXT,
    "RACE"      TEXT,                        -- race number as two-digit text, "01" to "12"
    "ne"        INTEGER NOT NULL DEFAULT 0,
    "ga"        INTEGER NOT NULL DEFAULT 0,
    "hi"        INTEGER NOT NULL DEFAULT 0,
    "youbi"     TEXT,
    "CYUTI"     TEXT,
    "IPNTOK"    TEXT,
    "HIRSYO"    TEXT,
    "JUKAIS"    TEXT,
    "TOKU15"    TEXT,                        -- race name
    "TOKU7"     TEXT,
    "grade"     TEXT,                        -- "0" G1, "1" G2, "2" G3
    "BEBAHNCD"  TEXT,
    "BEBAHN"    TEXT,
    "JYOHUK1"   TEXT,
    "JYOHUK2"   TEXT,
    "NSEIGEN"   TEXT,
    "JYONS"     TEXT,                        -- age condition code
    "JYOKEN1"   TEXT,                        -- class code; "00001" is a race for unraced horses
    "SHIBADA"   TEXT,
    "USA"       TEXT,
    "UTISOTO"   TEXT,
    "COUrsE"    TEXT,
    "KYORI"     INTEGER NOT NULL DEFAULT 0,  -- metres
    "CRECFLG"   TEXT,
    "CRNEGAHI"  TEXT,
    "CRTIME"    TEXT,
    "CRKBAMEI"  TEXT,
    "CRKINRYO"  TEXT,
    "CRKISYU"   TEXT,
    "KRNEGAHI"  TEXT,
    "KRTIME"    TEXT,
    "KRKBAMEI"  TEXT,
    "KRKINRYO"  TEXT,
    "KRKISYU"   TEXT,
    "KRBASYOCD" TEXT,
    "RRNEGAHI"  TEXT,
    "RRTIME"    TEXT,
    "RRKBAMEI"  TEXT,
    "RRKINRYO"  TEXT,
    "RRKISYU"   TEXT,
    "RRBASYOCD" TEXT,
    "SHOKIN1"   INTEGER NOT NULL DEFAULT 0,
    "SHOKIN2"   INTEGER NOT NULL DEFAULT 0,
    "SHOKIN3"   INTEGER NOT NULL DEFAULT 0,
    "SHOKIN4"   INTEGER NOT NULL DEFAULT 0,
    "SHOKIN5"   INTEGER NOT NULL DEFAULT 0,
    "HUKASYO"   INTEGER NOT NULL DEFAULT 0,
    "MAEURIF"   TEXT,
    "HASOU"     TEXT,                        -- post time, five characters as the file has them
    "TOSU"      INTEGER NOT NULL DEFAULT 0,  -- runners
    "TRITOS"    INTEGER NOT NULL DEFAULT 0,
    "STIMER"    TEXT,
    "STIMEO"    TEXT,
    "pace"      TEXT,
    "MKDATE"    TEXT,
    -- The race's odds pattern (1, 3 or 4), written by the ranking. Left Null
    -- for a race the ranking never reached (no predicted odds): the race
    -- buttons then show it in the neutral colour.
    "パターン"  INTEGER,
    -- 1 once the betting service showed the race's win odds as final, so the
    -- odds download skips it next time; 0 until then.
    "oddstan"   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "W_DEN1_PKEY" ON "W_DEN1" ("RACECD");

-- One row per runner, from the entry file, plus the figures of the ranking.
--
-- "umaban" is INTEGER: the ranking and the payout download address a runner
-- with "umaban=5", and it joins the odds tables' numeric horse numbers.
-- "RATING" stays TEXT on purpose: a blank rating (spaces) means "no rating"
-- and must survive as such; three-character ratings sort correctly as text.
CREATE TABLE "W_DEN2" (
    "RACECD"    TEXT NOT NULL,
    "WAKBAN"    TEXT,                        -- frame number "1" to "8"
    "umaban"    INTEGER NOT NULL DEFAULT 0,
    "UMACD"     TEXT NOT NULL,
    "KBAMEI"    TEXT,
    "UMAKICD"   TEXT,
    "SEIBET"    TEXT,
    "NENREI"    TEXT,
    "banusi"    TEXT,
    "BBANUSI"   TEXT,
    "BLINK"     TEXT,
    "kinryo"    TEXT,                        -- weight carried in tenths of a kilogram, "550"
    "BKISYCD"   TEXT,
    "kisyu"     TEXT,
    "BKISYU"    TEXT,
    "TOUZAI"    TEXT,
    "KISYOZOK"  TEXT,
    "BKKYUSCD"  TEXT,
    "MINARAI"   TEXT,
    "KAWARIF"   TEXT,
    "BKYUSCD"   TEXT,
    "kyusya"    TEXT,
    "BKYUSYA"   TEXT,
    "KYSYOZOK"  TEXT,
    "RTMKMM"    TEXT,
    "BYOSO"     TEXT,
    -- Three training lines; the digit at the end is the line number.
    "tkkflg1"   TEXT, "TKKSKYCD1" TEXT, "TKNEGAHI1" TEXT, "TKBASYO1" TEXT,
    "TKCOURSE1" TEXT, "TKBABA1"   TEXT, "TK8F1"     TEXT, "TK7F1"    TEXT,
    "TK6F1"     TEXT, "TK5F1"     TEXT, "TK4F1"     TEXT, "TK3F1"    TEXT,
    "TK1F1"     TEXT, "TKNANBU1"  TEXT, "TKASIRO1"  TEXT, "TKYAJIR1" TEXT,
    "TKZF1"     TEXT,
    "tkkflg2"   TEXT, "TKKSKYCD2" TEXT, "TKNEGAHI2" TEXT, "TKBASYO2" TEXT,
    "TKCOURSE2" TEXT, "TKBABA2"   TEXT, "TK8F2"     TEXT, "TK7F2"    TEXT,
    "TK6F2"     TEXT, "TK5F2"     TEXT, "TK4F2"     TEXT, "TK3F2"    TEXT,
    "TK1F2"     TEXT, "TKNANBU2"  TEXT, "TKASIRO2"  TEXT, "TKYAJIR2" TEXT,
    "TKZF2"     TEXT,
    "tkkflg3"   TEXT, "TKKSKYCD3" TEXT, "TKNEGAHI3" TEXT, "TKBASYO3" TEXT,
    "TKCOURSE3" TEXT, "TKBABA3"   TEXT, "TK8F3"     TEXT, "TK7F3"    TEXT,
    "TK6F3"     TEXT, "TK5F3"     TEXT, "TK4F3"     TEXT, "TK3F3"    TEXT,
    "TK1F3"     TEXT, "TKNANBU3"  TEXT, "TKASIRO3"  TEXT, "TKYAJIR3" TEXT,
    "TKZF3"     TEXT,
    "TKAF"      TEXT,
    "TKA"       TEXT,                        -- training comment
    "MKDATE"    TEXT,
    "RATING"    TEXT,                        -- "400" when the file leaves it blank
    -- Figures of the ranking. A row that the ranking skips (no rating) keeps
    -- these defaults, which read as "no rank" and add nothing.
    "RT順位"    INTEGER NOT NULL DEFAULT 0,  -- rating rank in the race
    "RT率"      REAL    NOT NULL DEFAULT 0,
    -- Jockey figure. Defaults to -1, the value of a jockey without a figure,
    -- so that a runner the rating pass skipped is also left out of the
    -- jockey rank instead of ranking with a figure of 0.
    "騎手万指数"   INTEGER NOT NULL DEFAULT -1,
    "加算1"     INTEGER NOT NULL DEFAULT 0,  -- user's points: horse
    "加算2"     INTEGER NOT NULL DEFAULT 0,  -- jockey
    "加算3"     INTEGER NOT NULL DEFAULT 0,  -- trainer
    "加算4"     INTEGER NOT NULL DEFAULT 0,  -- sire
    "加算5"     INTEGER NOT NULL DEFAULT 0,  -- spare addition, part of the total; nothing writes it
    "騎手万指数no" INTEGER NOT NULL DEFAULT 0,
    "人気順位"  INTEGER NOT NULL DEFAULT 0,  -- popularity rank, 1 for the lowest odds
    "oddsptn"   INTEGER NOT NULL DEFAULT 0,
    "人気率"    REAL    NOT NULL DEFAULT 0,
    "基準指数"  REAL    NOT NULL DEFAULT 0,  -- base index
    "総合率"    REAL    NOT NULL DEFAULT 0,  -- base index plus 加算1 to 加算5
    "WP"        INTEGER NOT NULL DEFAULT 0,  -- pick value
    "WP順位"    INTEGER NOT NULL DEFAULT 0,
    "着順"      INTEGER NOT NULL DEFAULT 0   -- finishing position 1 to 3 from the payouts; 0 unknown
);
CREATE UNIQUE INDEX "W_DEN2_PKEY" ON "W_DEN2" ("RACECD", "UMACD");

-- One row per horse entered on the day, from the horse file.
CREATE TABLE "W_UMA" (
    "UMACD"     TEXT NOT NULL,
    "KBAMEI"    TEXT,
    "OLDBAMEI"  TEXT,
    "SEINEN"    TEXT,                        -- birth year
    "KEIROCD"   TEXT,
    "BKESYCD"   TEXT,
    "SANTICD"   TEXT,
    "UMAKICD"   TEXT,
    "SEIBET"    TEXT,
    "NENREI"    TEXT,
    "SYUBOCD"   TEXT,                        -- sire code
    "fname"     TEXT,                        -- sire name
    "MCODE"     TEXT,
    "MNAME"     TEXT,
    "MFCODE"    TEXT,
    "MFNAME"    TEXT,
    "MMCODE"    TEXT,
    "MMNAME"    TEXT,
    "banusi"    TEXT,
    "BBANUSI"   TEXT,
    "SEISAN"    TEXT,
    "BSEISAN"   TEXT,
    "BKYUSCD"   TEXT,
    "kyusya"    TEXT,
    "BKYUSYA"   TEXT,
    "KYSYOZOK"  TEXT,
    "RTMKMM"    TEXT,
    "KKYUSYA"   TEXT,
    "MASYOF"    TEXT,
    "MNEGAHI"   TEXT,
    "JIYUU"     TEXT,
    "IKISAKI"   TEXT,
    "SYOKIN"    INTEGER NOT NULL DEFAULT 0,  -- prize money in yen
    "SSYOKIN"   INTEGER NOT NULL DEFAULT 0,
    "HSYOKIN"   INTEGER NOT NULL DEFAULT 0,
    "HSSYOKIN"  INTEGER NOT NULL DEFAULT 0,
    "HUKASYO"   INTEGER NOT NULL DEFAULT 0,
    "TKYO"      TEXT,
    "OMOKOU"    TEXT,
    "DAKOU"     TEXT,
    "HOMOKOU"   TEXT,
    "HDKOU"     TEXT,
    "MKDATE"    TEXT,
    "STOTAL1"   INTEGER NOT NULL DEFAULT 0,
    "STOTAL2"   INTEGER NOT NULL DEFAULT 0,
    "STOTAL3"   INTEGER NOT NULL DEFAULT 0,
    "STOTAL4"   INTEGER NOT NULL DEFAULT 0,
    "MARUTIT"   TEXT,                        -- record strings: four counts side by side
    "KORYUT"    TEXT,
    "TNIGE"     INTEGER NOT NULL DEFAULT 0,  -- the data's counts by running style
    "TSENKO"    INTEGER NOT NULL DEFAULT 0,
    "TSASI"     INTEGER NOT NULL DEFAULT 0,
    "TOIKOM"    INTEGER NOT NULL DEFAULT 0,
    "SRTOTAL"   TEXT, "SLTOTAL" TEXT, "DRTOTAL" TEXT, "DLTOTAL" TEXT,
    "TTOTAL"    TEXT, "HTOTAL"  TEXT,
    "SRYO"      TEXT, "SYAYA"   TEXT, "SOMO"    TEXT, "SHURYO"  TEXT,
    "DRYO"      TEXT, "DYAYA"   TEXT, "DOMO"    TEXT, "DHURYO"  TEXT,
    "HRYO"      TEXT, "HYAYA"   TEXT, "HOMO"    TEXT, "HHURYO"  TEXT,
    "SK10"      TEXT, "SK12"    TEXT, "SK14"    TEXT, "SK16"    TEXT,
    "SK18"      TEXT, "SK20"    TEXT, "SK22"    TEXT, "SK36"    TEXT,
    "DK10"      TEXT, "DK12"    TEXT, "DK14"    TEXT, "DK16"    TEXT,
    "DK18"      TEXT, "DK20"    TEXT, "DK22"    TEXT, "DK36"    TEXT,
    -- Worked out by the importer.
    "ROTE"      INTEGER NOT NULL DEFAULT 0,  -- weeks since the last race
    -- Best speed index; the importer raises it from this default, so the
    -- default has to lie below every real index.
    "SPSISU0"   INTEGER NOT NULL DEFAULT 0,
    "SPSISU1"   INTEGER NOT NULL DEFAULT 0,  -- speed index of past race 1 (latest) to 5
    "SPSISU2"   INTEGER NOT NULL DEFAULT 0,
    "SPSISU3"   INTEGER NOT NULL DEFAULT 0,
    "SPSISU4"   INTEGER NOT NULL DEFAULT 0,
    "SPSISU5"   INTEGER NOT NULL DEFAULT 0,
    -- Losing margin of the last race in tenths of a second, capped at 30.
    -- Numeric because the base index subtracts it; "012" converts to 12.
    "前走タイム差" INTEGER NOT NULL DEFAULT 0,
    "kyakusitsu" TEXT                        -- running style: 逃 先 差 追
);
CREATE UNIQUE INDEX "W_UMA_PKEY" ON "W_UMA" ("UMACD");

-- One row per horse and past race (up to five per horse), from the horse file.
-- Unlike W_DEN1, the date parts stay text: they are only sorted (fixed width)
-- and shown.
CREATE TABLE "W_SEI2" (
    "RACECD"    TEXT NOT NULL,
    "UMACD"     TEXT NOT NULL,
    "BASYOCD"   TEXT,
    "kai"       TEXT,
    "KAISAI"    TEXT,
    "RACE"      TEXT,
    "ne"        TEXT,
    "ga"        TEXT,
    "hi"        TEXT,
    "youbi"     TEXT,
    "KOURYU"    TEXT,
    "CYUTI"     TEXT,
    "IPNTOK"    TEXT,
    "HIRSYO"    TEXT,
    "JUKAIS"    INTEGER NOT NULL DEFAULT 0,
    "TOKU15"    TEXT,
    "TOKU7"     TEXT,
    "grade"     TEXT,
    "BEBAHNCD"  TEXT,
    "BEBAHN"    TEXT,
    "JYOHUK1"   TEXT,
    "JYOHUK2"   TEXT,
    "NSEIGEN"   TEXT,
    "JYONS"     TEXT,
    "JYOKEN1"   TEXT,
    "KUMI1"     TEXT,
    "IJYOIKA"   TEXT,
    "JYOKEN2"   TEXT,
    "KUMI2"     TEXT,
    "SHIBADA"   TEXT,
    "USA"       TEXT,
    "UTISOTO"   TEXT,
    "COUrsE"    TEXT,
    "KYORI"     TEXT,
    "TOSU"      TEXT,
    "TRITOS"    TEXT,
    "pace"      TEXT,
    "TENKI"     TEXT,
    "baba"      TEXT,
    "SEED"      TEXT,
    "KBAMEI"    TEXT,
    "WAKBAN"    INTEGER NOT NULL DEFAULT 0,
    "umaban"    INTEGER NOT NULL DEFAULT 0,
    "gate"      INTEGER NOT NULL DEFAULT 0,
    "UMAKICD"   TEXT,
    "SEIBET"    TEXT,
    "NENREI"    TEXT,
    "banusi"    TEXT,
    "BBANUSI"   TEXT,
    "BLINK"     TEXT,
    "kinryo"    TEXT,
    "BATAI"     INTEGER NOT NULL DEFAULT 0,
    "ZOUGEN"    TEXT,
    "SPSISU"    INTEGER NOT NULL DEFAULT 0,
    "BKISYCD"   TEXT,
    "kisyu"     TEXT,
    "BKISYU"    TEXT,
    "TOUZAI"    TEXT,
    "KISYOZOK"  TEXT,
    "BKKYUSCD"  TEXT,
    "MINARAI"   TEXT,
    "KAWARIF"   TEXT,
    "BKYUSCD"   TEXT,
    "kyusya"    TEXT,
    "BKYUSYA"   TEXT,
    "KYSYOZOK"  TEXT,
    "RTMKMM"    TEXT,
    "BYOSO"     TEXT,
    "yoso"      TEXT,
    "ninki"     TEXT,
    "odds"      TEXT,                        -- win odds in tenths, digit text
    "CYAKJUN"   TEXT,
    "CYAKFUK"   TEXT,
    "NYUCYAK"   TEXT,
    "TKESIF"    TEXT,
    "RECNIN"    TEXT,
    "KTIME"     TEXT,
    "CYAKUS1"   TEXT,
    "CYAKUS2"   TEXT,
    "timesa"    TEXT,                        -- tenths of a second, "000" when blank
    "UZENH3"    TEXT,
    "UKOUH3"    TEXT,
    "TUKA1"     INTEGER NOT NULL DEFAULT 0,
    "TUKA2"     INTEGER NOT NULL DEFAULT 0,
    "TUKA3"     INTEGER NOT NULL DEFAULT 0,
    "TUKA4"     INTEGER NOT NULL DEFAULT 0,
    "ITID4"     TEXT,
    "TKKFLG"    TEXT,
    "TKKSKYCD"  TEXT,
    "TKNEGAHI"  TEXT,
    "TKBASYO"   TEXT,
    "TKCOUrsE"  TEXT,
    "TKBABA"    TEXT,
    "TK8F"      TEXT,
    "TK7F"      TEXT,
    "TK6F"      TEXT,
    "TK5F"      TEXT,
    "TK4F"      TEXT,
    "TK3F"      TEXT,
    "TK1F"      TEXT,
    "TKNANBU"   TEXT,
    "TKASIRO"   TEXT,
    "TKYAJIR"   TEXT,
    "TKZF"      TEXT,
    "BM1OR2"    TEXT,
    "BM1OR2TIME" TEXT,
    "JKIGO"     TEXT                         -- class mark: G1, G2, G3 or the class label
);
CREATE UNIQUE INDEX "W_SEI2_PKEY" ON "W_SEI2" ("RACECD", "UMACD");
-- The horse window reads a horse's past races by horse code alone.
CREATE INDEX "W_SEI2_UMACD" ON "W_SEI2" ("UMACD");


------------------------------------------------------------------------------
-- Odds and payouts
------------------------------------------------------------------------------

-- Win odds per runner: kaisu 0 predicted (odds file), kaisu 1 real (betting
-- service). Race numbers and horse numbers are INTEGER: the odds file gives
-- "01", which converts to 1, and every reader asks "rno=1".
CREATE TABLE "K_odds" (
    "RACECD"    TEXT,                        -- empty when the race was not in W_DEN1
    "ymd"       TEXT    NOT NULL,            -- yyyymmdd
    "basyo"     TEXT    NOT NULL,
    "rno"       INTEGER NOT NULL,
    "umaban"    INTEGER NOT NULL,
    "kaisu"     INTEGER NOT NULL,
    "odds"      REAL    NOT NULL DEFAULT 0,  -- 9999.9 for a blank predicted field, 0 for a scratched runner
    "jyuni"     INTEGER NOT NULL DEFAULT 0   -- popularity rank from the ranking
);
CREATE UNIQUE INDEX "K_odds_PKey" ON "K_odds" ("ymd", "basyo", "rno", "umaban", "kaisu");
-- The runner views find a runner's predicted odds by race code and horse number.
CREATE INDEX "K_odds_RACECD" ON "K_odds" ("RACECD", "umaban", "kaisu");

-- Predicted quinella odds per pair of horse numbers (kaisu 9).
CREATE TABLE "K_oddsUmaYoso" (
    "RACECD"    TEXT,
    "ymd"       TEXT    NOT NULL,
    "basyo"     TEXT    NOT NULL,
    "rno"       INTEGER NOT NULL,
    "umaban1"   TEXT    NOT NULL,            -- two-digit text "01" to "18"
    "umaban2"   TEXT    NOT NULL,
    "kaisu"     INTEGER NOT NULL,
    "odds"      REAL    NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "K_oddsUmaYoso_PKey" ON "K_oddsUmaYoso"
    ("ymd", "basyo", "rno", "umaban1", "umaban2", "kaisu");

-- Trio, quinella and exacta odds. Every import empties them; nothing in the
-- program fills them today. They keep the shape of the other odds tables.
CREATE TABLE "K_odds3Uma" (
    "RACECD"    TEXT,
    "ymd"       TEXT,
    "basyo"     TEXT,
    "rno"       INTEGER NOT NULL DEFAULT 0,
    "umaban1"   TEXT,
    "umaban2"   TEXT,
    "umaban3"   TEXT,
    "kaisu"     INTEGER NOT NULL DEFAULT 0,
    "odds"      REAL    NOT NULL DEFAULT 0
);
CREATE TABLE "K_oddsUma" (
    "RACECD"    TEXT,
    "ymd"       TEXT,
    "basyo"     TEXT,
    "rno"       INTEGER NOT NULL DEFAULT 0,
    "umaban1"   TEXT,
    "umaban2"   TEXT,
    "kaisu"     INTEGER NOT NULL DEFAULT 0,
    "odds"      REAL    NOT NULL DEFAULT 0
);
CREATE TABLE "K_oddsUmaTan" (
    "RACECD"    TEXT,
    "ymd"       TEXT,
    "basyo"     TEXT,
    "rno"       INTEGER NOT NULL DEFAULT 0,
    "umaban1"   TEXT,                        -- first
    "umaban2"   TEXT,                        -- second
    "kaisu"     INTEGER NOT NULL DEFAULT 0,
    "odds"      REAL    NOT NULL DEFAULT 0
);

-- Official payouts, one row per race, from the betting service.
-- The results panel reads every column of a row it finds and cannot show a
-- Null, and the download fills only the entries a race has. So every column
-- has a value: numbers default to 0 (a payout of 0 means "no such entry"),
-- combination codes to the empty text.
CREATE TABLE "K_seiseki" (
    "ymd"        TEXT    NOT NULL,
    "basyo"      TEXT    NOT NULL,
    "rno"        INTEGER NOT NULL,
    -- win
    "tanno1"     INTEGER NOT NULL DEFAULT 0, "tanhaito1" INTEGER NOT NULL DEFAULT 0,
    "tanno2"     INTEGER NOT NULL DEFAULT 0, "tanhaito2" INTEGER NOT NULL DEFAULT 0,
    "tanno3"     INTEGER NOT NULL DEFAULT 0, "tanhaito3" INTEGER NOT NULL DEFAULT 0,
    -- place, in finishing order
    "fukno1"     INTEGER NOT NULL DEFAULT 0, "fukhaito1" INTEGER NOT NULL DEFAULT 0,
    "fukno2"     INTEGER NOT NULL DEFAULT 0, "fukhaito2" INTEGER NOT NULL DEFAULT 0,
    "fukno3"     INTEGER NOT NULL DEFAULT 0, "fukhaito3" INTEGER NOT NULL DEFAULT 0,
    "fukno4"     INTEGER NOT NULL DEFAULT 0, "fukhaito4" INTEGER NOT NULL DEFAULT 0,
    "fukno5"     INTEGER NOT NULL DEFAULT 0, "fukhaito5" INTEGER NOT NULL DEFAULT 0,
    -- bracket quinella: two bracket digits
    "wakno1"     TEXT NOT NULL DEFAULT '',   "wakhaito1" INTEGER NOT NULL DEFAULT 0,
    "wakno2"     TEXT NOT NULL DEFAULT '',   "wakhaito2" INTEGER NOT NULL DEFAULT 0,
    "wakno3"     TEXT NOT NULL DEFAULT '',   "wakhaito3" INTEGER NOT NULL DEFAULT 0,
    -- wide: two horse numbers of two digits each
    "widno1"     TEXT NOT NULL DEFAULT '',   "widhaito1" INTEGER NOT NULL DEFAULT 0,
    "widno2"     TEXT NOT NULL DEFAULT '',   "widhaito2" INTEGER NOT NULL DEFAULT 0,
    "widno3"     TEXT NOT NULL DEFAULT '',   "widhaito3" INTEGER NOT NULL DEFAULT 0,
    "widno4"     TEXT NOT NULL DEFAULT '',   "widhaito4" INTEGER NOT NULL DEFAULT 0,
    "widno5"     TEXT NOT NULL DEFAULT '',   "widhaito5" INTEGER NOT NULL DEFAULT 0,
    "widno6"     TEXT NOT NULL DEFAULT '',   "widhaito6" INTEGER NOT NULL DEFAULT 0,
    "widno7"     TEXT NOT NULL DEFAULT '',   "widhaito7" INTEGER NOT NULL DEFAULT 0,
    -- quinella
    "umano1"     TEXT NOT NULL DEFAULT '',   "umahaito1" INTEGER NOT NULL DEFAULT 0,
    "umano2"     TEXT NOT NULL DEFAULT '',   "umahaito2" INTEGER NOT NULL DEFAULT 0,
    "umano3"     TEXT NOT NULL DEFAULT '',   "umahaito3" INTEGER NOT NULL DEFAULT 0,
    -- exacta: first, then second
    "ut1"        TEXT NOT NULL DEFAULT '',   "uthaito1"  INTEGER NOT NULL DEFAULT 0,
    "ut2"        TEXT NOT NULL DEFAULT '',   "uthaito2"  INTEGER NOT NULL DEFAULT 0,
    "ut3"        TEXT NOT NULL DEFAULT '',   "uthaito3"  INTEGER NOT NULL DEFAULT 0,
    "ut4"        TEXT NOT NULL DEFAULT '',   "uthaito4"  INTEGER NOT NULL DEFAULT 0,
    "ut5"        TEXT NOT NULL DEFAULT '',   "uthaito5"  INTEGER NOT NULL DEFAULT 0,
    "ut6"        TEXT NOT NULL DEFAULT '',   "uthaito6"  INTEGER NOT NULL DEFAULT 0,
    -- trio: three horse numbers of two digits each
    "f31"        TEXT NOT NULL DEFAULT '',   "f3haito1"  INTEGER NOT NULL DEFAULT 0,
    "f32"        TEXT NOT NULL DEFAULT '',   "f3haito2"  INTEGER NOT NULL DEFAULT 0,
    "f33"        TEXT NOT NULL DEFAULT '',   "f3haito3"  INTEGER NOT NULL DEFAULT 0,
    -- trifecta: first, second, third
    "t31"        TEXT NOT NULL DEFAULT '',   "t3haito1"  INTEGER NOT NULL DEFAULT 0,
    "t32"        TEXT NOT NULL DEFAULT '',   "t3haito2"  INTEGER NOT NULL DEFAULT 0,
    "t33"        TEXT NOT NULL DEFAULT '',   "t3haito3"  INTEGER NOT NULL DEFAULT 0,
    "RACECD"     TEXT NOT NULL DEFAULT '',
    -- Predicted quinella figure of the winning pair. Nothing in the program
    -- writes it; at 0 the panel leaves out its profit-and-loss line.
    "yosoumaren" REAL NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "K_seiseki_PKEY" ON "K_seiseki" ("ymd", "basyo", "rno");


------------------------------------------------------------------------------
-- The user's marks
------------------------------------------------------------------------------

-- Levels and points the user gives a horse, jockey, trainer or sire. Rows are
-- inserted without a column list, so the column order is part of the table.
-- At most one row per kind and code: the program deletes before it inserts.
CREATE TABLE "MY_data" (
    "区分"      INTEGER NOT NULL DEFAULT 0,  -- 1 horse, 2 jockey, 3 trainer, 4 sire
    "CODE"      TEXT,                        -- UMACD, BKISYCD, BKYUSCD or SYUBOCD
    "名称"      TEXT,                        -- name as shown when the mark was made
    "ランク"    INTEGER NOT NULL DEFAULT 0,  -- level 1 (Ａ) to 4 (Ｄ)
    "ポイント"  INTEGER NOT NULL DEFAULT 0   -- points added to the runner's total
);
-- Looked up by kind and code for every runner of every ranking run.
CREATE INDEX "MY_data_CODE" ON "MY_data" ("区分", "CODE");


------------------------------------------------------------------------------
-- Reference tables (content in reference.sql)
------------------------------------------------------------------------------

-- Rates by rank: for the rating rank ("R") and the popularity rank ("N") of
-- a runner in a race of a given odds pattern (1, 3, 4). A missing row reads
-- as 0.
CREATE TABLE "T_指数" (
    "識別"      TEXT    NOT NULL,            -- "R" rating, "N" popularity
    "oddsptn"   INTEGER NOT NULL,
    "順位"      INTEGER NOT NULL,            -- rank 1 to 18
    "率"        REAL    NOT NULL DEFAULT 0   -- win rate of that rank, in percent
);
CREATE UNIQUE INDEX "T_指数_PrimaryKey" ON "T_指数" ("識別", "oddsptn", "順位");

-- Jockey figures per venue. The ranking asks for kind 2 rows in use
-- ("無視" 0) and turns "万馬券３連複" into the jockey figure: its whole ten
-- thousands, counted up to 100 in the base index.
CREATE TABLE "S1_騎手sub" (
    "無視"      INTEGER NOT NULL DEFAULT 0,  -- 1 keeps a row on file but out of use
    "区分"      INTEGER NOT NULL DEFAULT 0,  -- kind of figure; 2 is the trio figure
    "場所"      TEXT    NOT NULL,            -- venue name
    "BKISYCD"   TEXT    NOT NULL,            -- jockey code
    -- Yen returned by trio payouts of 10,000 yen and more in the jockey's
    -- rides at the venue.
    "万馬券３連複" INTEGER NOT NULL DEFAULT 0
);
-- One row in use per kind, venue and jockey; ignored rows may repeat.
CREATE UNIQUE INDEX "S1_騎手sub_InUse" ON "S1_騎手sub" ("区分", "場所", "BKISYCD")
    WHERE "無視" = 0;

-- Stored grid layouts, one row per window and grid.
-- Units, both at 15 twips per pixel (values apply unchanged on a 96-dpi
-- screen):
--  * Col1 ... col37: column widths in character units, one unit being the
--    width of the digit "0" in the grid's font, about 7 pixels for a 9 or 10
--    point font.
--  * Gtakasa: row height in points, 1 unit = 4/3 pixel (12 gives 16 pixels).
-- loopcol, Hcol, Hrow and MaxRow are counts but are read as numbers and
-- rounded, so they are REAL like the sizes. Width columns past loopcol are
-- read as well and stay 0.
CREATE TABLE "spread25" (
    "fname"    TEXT NOT NULL,                -- window name, e.g. "MAIN_FRM"
    "sname"    TEXT NOT NULL,                -- grid control name, e.g. "Spread3V2"
    "loopcol"  REAL NOT NULL DEFAULT 0,      -- columns whose width is set, from column 1
    "Hcol"     REAL NOT NULL DEFAULT 0,      -- visible columns
    "Hrow"     REAL NOT NULL DEFAULT 0,      -- visible rows
    "Gtakasa"  REAL NOT NULL DEFAULT 0,      -- height of rows 1 to MaxRow
    "MaxRow"   REAL NOT NULL DEFAULT 0,      -- rows whose height is set, from row 1
    "Col1"  REAL NOT NULL DEFAULT 0, "Col2"  REAL NOT NULL DEFAULT 0,
    "col3"  REAL NOT NULL DEFAULT 0, "col4"  REAL NOT NULL DEFAULT 0,
    "col5"  REAL NOT NULL DEFAULT 0, "col6"  REAL NOT NULL DEFAULT 0,
    "col7"  REAL NOT NULL DEFAULT 0, "col8"  REAL NOT NULL DEFAULT 0,
    "col9"  REAL NOT NULL DEFAULT 0, "col10" REAL NOT NULL DEFAULT 0,
    "col11" REAL NOT NULL DEFAULT 0, "col12" REAL NOT NULL DEFAULT 0,
    "col13" REAL NOT NULL DEFAULT 0, "col14" REAL NOT NULL DEFAULT 0,
    "col15" REAL NOT NULL DEFAULT 0, "col16" REAL NOT NULL DEFAULT 0,
    "col17" REAL NOT NULL DEFAULT 0, "col18" REAL NOT NULL DEFAULT 0,
    "col19" REAL NOT NULL DEFAULT 0, "col20" REAL NOT NULL DEFAULT 0,
    "col21" REAL NOT NULL DEFAULT 0, "col22" REAL NOT NULL DEFAULT 0,
    "col23" REAL NOT NULL DEFAULT 0, "col24" REAL NOT NULL DEFAULT 0,
    "col25" REAL NOT NULL DEFAULT 0, "col26" REAL NOT NULL DEFAULT 0,
    "col27" REAL NOT NULL DEFAULT 0, "col28" REAL NOT NULL DEFAULT 0,
    "col29" REAL NOT NULL DEFAULT 0, "col30" REAL NOT NULL DEFAULT 0,
    "col31" REAL NOT NULL DEFAULT 0, "col32" REAL NOT NULL DEFAULT 0,
    "col33" REAL NOT NULL DEFAULT 0, "col34" REAL NOT NULL DEFAULT 0,
    "col35" REAL NOT NULL DEFAULT 0, "col36" REAL NOT NULL DEFAULT 0,
    "col37" REAL NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "spread25_PrimaryKey" ON "spread25" ("fname", "sname");

-- Named actions: the program runs every statement of a name in "seq" order
-- inside one transaction.
CREATE TABLE "stored_actions" (
    "name"      TEXT    NOT NULL,
    "seq"       INTEGER NOT NULL,
    "statement" TEXT    NOT NULL,
    PRIMARY KEY ("name", "seq")
);


------------------------------------------------------------------------------
-- Runner views
------------------------------------------------------------------------------
-- Both are plain views over W_DEN2, so they show at once what the ranking has
-- just written into it; the ranking reads its own earlier passes back through
-- Q_DEN2 within one run.
--
-- Every runner of W_DEN2 appears, whether or not it has a race row, a horse
-- row or predicted odds (left joins). What the readers get when one is
-- missing:
--  * no predicted odds (kaisu 0) for the runner: "odds" is Null;
--  * no horse row: the horse's texts ("SYUBOCD", "fname", "kyakusitsu") are
--    Null, and its numbers ("TNIGE", "TSENKO", "前走タイム差", "ROTE") are 0,
--    as for a horse without any past race;
--  * no race row: "basyo" falls back to the odds row's venue.

-- The ranking's view of the runners. Select it by "RACECD", or by "ymd",
-- "basyo" and "rno" for a race's popularity order.
-- "ymd" and "rno" come from the runner's predicted-odds row, so a runner
-- without predicted odds has them Null and drops out of the selection by
-- date, venue and race number: it takes no popularity rank and cannot become
-- the favourite that sets the race's odds pattern. Selected by "RACECD" it
-- is there, with "odds" Null.
CREATE VIEW "Q_DEN2" AS
SELECT
    d2."RACECD"                        AS "RACECD",
    o."ymd"                            AS "ymd",
    COALESCE(d1."basyo", o."basyo")    AS "basyo",
    o."rno"                            AS "rno",
    d2."umaban"                        AS "umaban",
    d2."RATING"                        AS "RATING",
    o."odds"                           AS "odds",
    d2."BKISYCD"                       AS "BKISYCD",
    d2."UMACD"                         AS "UMACD",
    d2."BKYUSCD"                       AS "BKYUSCD",
    u."SYUBOCD"                        AS "SYUBOCD",
    COALESCE(u."TNIGE", 0)             AS "TNIGE",
    COALESCE(u."TSENKO", 0)            AS "TSENKO",
    COALESCE(u."前走タイム差", 0)      AS "前走タイム差",
    d2."騎手万指数"                    AS "騎手万指数",
    d2."RT順位"                        AS "RT順位",
    d2."人気順位"                      AS "人気順位",
    d2."加算1"                         AS "加算1",
    d2."加算2"                         AS "加算2",
    d2."加算3"                         AS "加算3",
    d2."加算4"                         AS "加算4",
    d2."加算5"                         AS "加算5",
    d2."WP"                            AS "WP"
FROM "W_DEN2" AS d2
LEFT JOIN "W_DEN1" AS d1
       ON d1."RACECD" = d2."RACECD"
LEFT JOIN "W_UMA" AS u
       ON u."UMACD" = d2."UMACD"
LEFT JOIN "K_odds" AS o
       ON o."RACECD" = d2."RACECD"
      AND o."umaban" = d2."umaban"
      AND o."kaisu" = 0;

-- The race card's view of the runners, selected by "RACECD" and ordered by
-- the reader ("umaban", or "総合率" descending then "umaban"). "odds" is the
-- predicted win odds, Null when the runner has none: the card then shows
-- 0.0 in the neutral colour.
CREATE VIEW "Q_出馬表" AS
SELECT
    d2."RACECD"                        AS "RACECD",
    d2."umaban"                        AS "umaban",
    d2."UMACD"                         AS "UMACD",
    d2."WAKBAN"                        AS "WAKBAN",
    d2."KBAMEI"                        AS "KBAMEI",
    d2."kinryo"                        AS "kinryo",
    d2."BKISYU"                        AS "BKISYU",
    d2."BKISYCD"                       AS "BKISYCD",
    d2."BKYUSYA"                       AS "BKYUSYA",
    d2."BKYUSCD"                       AS "BKYUSCD",
    d2."NENREI"                        AS "NENREI",
    d2."SEIBET"                        AS "SEIBET",
    COALESCE(u."ROTE", 0)              AS "ROTE",
    d2."TKYAJIR1"                      AS "TKYAJIR1",
    d2."TKYAJIR2"                      AS "TKYAJIR2",
    d2."TKYAJIR3"                      AS "TKYAJIR3",
    u."kyakusitsu"                     AS "kyakusitsu",
    d2."基準指数"                      AS "基準指数",
    d2."加算1"                         AS "加算1",
    d2."加算2"                         AS "加算2",
    d2."加算3"                         AS "加算3",
    d2."加算4"                         AS "加算4",
    d2."総合率"                        AS "総合率",
    o."odds"                           AS "odds",
    u."fname"                          AS "fname",
    u."SYUBOCD"                        AS "SYUBOCD"
FROM "W_DEN2" AS d2
LEFT JOIN "W_UMA" AS u
       ON u."UMACD" = d2."UMACD"
LEFT JOIN "K_odds" AS o
       ON o."RACECD" = d2."RACECD"
      AND o."umaban" = d2."umaban"
      AND o."kaisu" = 0;
