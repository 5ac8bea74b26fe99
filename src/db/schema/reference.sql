-- Reference content of the working database: rates by rank, jockey figures,
-- stored grid layouts and named actions. Runs after schema.sql.


------------------------------------------------------------------------------
-- T_指数: win rate in percent of the runner at a given rank, by the race's
-- odds pattern (1: favourite below 3.0, 3: from 3.0 to below 3.6, 4: 3.6 and
-- above). "N" ranks by popularity, "R" by rating. Each pattern's 18 rates add
-- up to about 100. The clearer the favourite, the more the top popularity
-- ranks take; rating ranks spread more evenly. The ranking stores the rates
-- beside the ranks ("RT率", "人気率"); the base index does not use them.
------------------------------------------------------------------------------

INSERT INTO "T_指数" ("識別", "oddsptn", "順位", "率") VALUES
-- R, pattern 1
    ('R', 1,  1, 24.40), ('R', 1,  2, 18.29), ('R', 1,  3, 13.76),
    ('R', 1,  4, 10.38), ('R', 1,  5,  7.87), ('R', 1,  6,  5.99),
    ('R', 1,  7,  4.59), ('R', 1,  8,  3.53), ('R', 1,  9,  2.73),
    ('R', 1, 10,  2.13), ('R', 1, 11,  1.66), ('R', 1, 12,  1.30),
    ('R', 1, 13,  1.01), ('R', 1, 14,  0.79), ('R', 1, 15,  0.60),
    ('R', 1, 16,  0.45), ('R', 1, 17,  0.32), ('R', 1, 18,  0.20),
-- R, pattern 3
    ('R', 3,  1, 20.93), ('R', 3,  2, 16.52), ('R', 3,  3, 13.07),
    ('R', 3,  4, 10.36), ('R', 3,  5,  8.23), ('R', 3,  6,  6.56),
    ('R', 3,  7,  5.24), ('R', 3,  8,  4.19), ('R', 3,  9,  3.36),
    ('R', 3, 10,  2.70), ('R', 3, 11,  2.17), ('R', 3, 12,  1.74),
    ('R', 3, 13,  1.40), ('R', 3, 14,  1.11), ('R', 3, 15,  0.87),
    ('R', 3, 16,  0.67), ('R', 3, 17,  0.50), ('R', 3, 18,  0.36),
-- R, pattern 4
    ('R', 4,  1, 18.42), ('R', 4,  2, 15.08), ('R', 4,  3, 12.36),
    ('R', 4,  4, 10.15), ('R', 4,  5,  8.35), ('R', 4,  6,  6.87),
    ('R', 4,  7,  5.66), ('R', 4,  8,  4.67), ('R', 4,  9,  3.86),
    ('R', 4, 10,  3.19), ('R', 4, 11,  2.63), ('R', 4, 12,  2.16),
    ('R', 4, 13,  1.77), ('R', 4, 14,  1.45), ('R', 4, 15,  1.17),
    ('R', 4, 16,  0.93), ('R', 4, 17,  0.72), ('R', 4, 18,  0.55),
-- N, pattern 1
    ('N', 1,  1, 41.08), ('N', 1,  2, 23.07), ('N', 1,  3, 13.13),
    ('N', 1,  4,  7.63), ('N', 1,  5,  4.58), ('N', 1,  6,  2.87),
    ('N', 1,  7,  1.90), ('N', 1,  8,  1.34), ('N', 1,  9,  1.00),
    ('N', 1, 10,  0.78), ('N', 1, 11,  0.63), ('N', 1, 12,  0.52),
    ('N', 1, 13,  0.43), ('N', 1, 14,  0.35), ('N', 1, 15,  0.28),
    ('N', 1, 16,  0.20), ('N', 1, 17,  0.14), ('N', 1, 18,  0.07),
-- N, pattern 3
    ('N', 3,  1, 31.33), ('N', 3,  2, 21.02), ('N', 3,  3, 14.19),
    ('N', 3,  4,  9.66), ('N', 3,  5,  6.65), ('N', 3,  6,  4.64),
    ('N', 3,  7,  3.29), ('N', 3,  8,  2.38), ('N', 3,  9,  1.75),
    ('N', 3, 10,  1.32), ('N', 3, 11,  1.01), ('N', 3, 12,  0.78),
    ('N', 3, 13,  0.61), ('N', 3, 14,  0.47), ('N', 3, 15,  0.36),
    ('N', 3, 16,  0.26), ('N', 3, 17,  0.17), ('N', 3, 18,  0.09),
-- N, pattern 4
    ('N', 4,  1, 26.01), ('N', 4,  2, 19.01), ('N', 4,  3, 13.94),
    ('N', 4,  4, 10.28), ('N', 4,  5,  7.62), ('N', 4,  6,  5.69),
    ('N', 4,  7,  4.28), ('N', 4,  8,  3.24), ('N', 4,  9,  2.48),
    ('N', 4, 10,  1.91), ('N', 4, 11,  1.48), ('N', 4, 12,  1.15),
    ('N', 4, 13,  0.89), ('N', 4, 14,  0.69), ('N', 4, 15,  0.52),
    ('N', 4, 16,  0.39), ('N', 4, 17,  0.27), ('N', 4, 18,  0.16);


------------------------------------------------------------------------------
-- S1_騎手sub: jockey figures of the venues of a meeting day. The ranking
-- takes the whole ten thousands of "万馬券３連複" as the jockey figure
-- (1,284,500 gives 128) and counts at most 100 of it in the base index.
-- A jockey without a row in use gets -1.
------------------------------------------------------------------------------

INSERT INTO "S1_騎手sub" ("無視", "区分", "場所", "BKISYCD", "万馬券３連複") VALUES
    (0, 2, '中山', '01101', 1284500),   -- figure 128, counts as 100
    (0, 2, '中山', '01102',  563200),   -- 56
    (0, 2, '中山', '01103',   98700),   -- 9
    (0, 2, '中山', '01104',       0),   -- 0: a row, but no big trio payouts
    (1, 2, '中山', '01102',  150000),   -- superseded figure, kept out of use
    (0, 2, '京都', '01201',  874300),   -- 87
    (0, 2, '京都', '01202',  412000),   -- 41
    (0, 2, '京都', '01203',   35600),   -- 3
    (0, 2, '小倉', '01301',  250000),   -- 25
    (0, 2, '小倉', '01302', 1005000),   -- 100
    (0, 2, '小倉', '01303',    9999);   -- 0


------------------------------------------------------------------------------
-- spread25: stored grid layouts. Widths in character units (width of "0" in
-- the grid's font: 7.4 to 8.2 pixels at 9-10 points in the IPA P faces, less
-- where a window squeezes a grid into its placed width), row heights in
-- points (1 unit = 4/3 pixel), both at 15 twips per pixel. Digits are drawn
-- half an em wide (6 to 6.5 pixels at 9-10 points), so a figure of n digits
-- takes a little over 0.8 n units; every figure a column can hold fits at
-- the grid's own size, and names shrink by a fifth at most.
------------------------------------------------------------------------------

-- Catalogue window, list of race archives: one column in a box of
-- 149 x 426 pixels (11 points), leaving room for the vertical scroll bar of
-- its 500 rows; 22 rows of 19 pixels show. Names such as "hb020105.LZH"
-- take 12 units.
INSERT INTO "spread25" ("fname", "sname", "loopcol", "Hcol", "Hrow", "Gtakasa", "MaxRow",
                        "Col1")
VALUES ('DataSiji_frm', 'Spread1', 1, 1, 22, 14.25, 500,
        16);

-- Horse window, profile: 8 columns x 3 rows in 613 x 47 pixels (9 points).
-- Label, value, label, value ...; the wide value columns hold the dam's,
-- sire's, owner's and breeder's names. 87 units = 609 pixels; rows of
-- 15 pixels.
INSERT INTO "spread25" ("fname", "sname", "loopcol", "Hcol", "Hrow", "Gtakasa", "MaxRow",
                        "Col1", "Col2", "col3", "col4", "col5", "col6", "col7", "col8")
VALUES ('UMADTL_frm', 'Spread1', 8, 8, 3, 11.25, 3,
        7.5, 8, 6.5, 8, 8, 19.5, 7.5, 22);

-- Horse window, past races: 8 columns x 20 rows (five races of four lines)
-- in 613 x 321 pixels (10 points, bold). Block label, date and course, race,
-- jockey and trainer, draw and weights, marks, result, and the last column
-- for the winner's name and the pace line. 87 units = 609 pixels; rows of
-- 16 pixels. The race column holds the longest class labels
-- ("ＧⅢオープン（国際）ハンデ", 13 characters) at four fifths of the size.
INSERT INTO "spread25" ("fname", "sname", "loopcol", "Hcol", "Hrow", "Gtakasa", "MaxRow",
                        "Col1", "Col2", "col3", "col4", "col5", "col6", "col7", "col8")
VALUES ('UMADTL_frm', 'Spread2', 8, 8, 20, 12, 20,
        2.5, 11.5, 20.5, 7.5, 9, 3, 12, 21);

-- Horse window, career statistics: label, turf, dirt; 3 columns x 20 rows in
-- 256 x 321 pixels (10 points). 36 units = 252 pixels; rows of 16 pixels.
INSERT INTO "spread25" ("fname", "sname", "loopcol", "Hcol", "Hrow", "Gtakasa", "MaxRow",
                        "Col1", "Col2", "col3")
VALUES ('UMADTL_frm', 'vaSpread2', 3, 3, 20, 12, 20,
        12, 12, 12);

-- Main window, payouts: 16 columns x 8 rows, sized to fit (10 points, about
-- 643 x 129 pixels). Pairs of combination and payout for win, place, bracket
-- quinella, quinella, wide, exacta, trio and trifecta, each wide enough for
-- the longest it gets: "18", "12340"; "18", "9990"; "8-8", "12340";
-- "17-18", "123450"; "17-18", "12340"; "18-17", "123450"; "16-17-18",
-- "1,234,560"; "18->17->16", "12,345,670". 78.5 units; rows of 16 pixels.
INSERT INTO "spread25" ("fname", "sname", "loopcol", "Hcol", "Hrow", "Gtakasa", "MaxRow",
                        "Col1", "Col2", "col3", "col4", "col5", "col6", "col7", "col8",
                        "col9", "col10", "col11", "col12", "col13", "col14", "col15", "col16")
VALUES ('MAIN_FRM', 'Spread3V2', 16, 16, 8, 12, 8,
        2.25, 4.5, 2.25, 3.75, 2.75, 4.5, 4.25, 5.25,
        4.25, 4.5, 5.25, 5.25, 6.5, 7, 8.5, 7.75);


------------------------------------------------------------------------------
-- Named actions
------------------------------------------------------------------------------

-- Q_新馬戦指数クリア, the last step of every ranking run: in races for
-- horses that have never raced (class "00001"), every figure that rests on
-- the rating is set back to 0. Such horses have no form: the data gives them
-- no rating and the import fills in a flat "400", so a rating rank, a base
-- index, a total or a pick value would only pretend to know something.
-- Afterwards the race card of a debut race shows a base index of 0.0 and a
-- total of 0 for every runner and so lists them by horse number, and no bet
-- formations are built for such races anyway. What does not depend on the
-- rating stays: popularity rank and rate, odds pattern, jockey figure and
-- rank, and the user's points in "加算1" to "加算5", which the card keeps
-- showing.
INSERT INTO "stored_actions" ("name", "seq", "statement") VALUES
    ('Q_新馬戦指数クリア', 1,
     'UPDATE "W_DEN2" SET "RT順位" = 0, "RT率" = 0, "基準指数" = 0, "総合率" = 0, "WP" = 0, "WP順位" = 0 '
     || 'WHERE "RACECD" IN (SELECT "RACECD" FROM "W_DEN1" WHERE "JYOKEN1" = ''00001'')');
