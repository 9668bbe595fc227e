-- Problems of the chained arithmetic game. Every number from 1 to 144 is the top number of at
-- least one row, and every result lies in 1..144, so a chain of answers always finds a next
-- problem. Bottom numbers are 1..12; divisions are exact.
WITH RECURSIVE
  top(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM top WHERE n < 144),
  bottom(d) AS (SELECT 1 UNION ALL SELECT d + 1 FROM bottom WHERE d < 12)
INSERT INTO mathflow (numerator, operator, denominator, answer)
SELECT n, 'X', d, n * d FROM top, bottom WHERE n * d <= 144
UNION ALL
SELECT n, '÷', d, n / d FROM top, bottom WHERE n % d = 0
UNION ALL
SELECT n, '-', d, n - d FROM top, bottom WHERE n - d >= 1
UNION ALL
SELECT n, '+', d, n + d FROM top, bottom WHERE n + d <= 144;
