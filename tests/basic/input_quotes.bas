' Console INPUT: a field that starts with a quote is the text up to the
' next one, commas kept; other fields keep their quotes; text glued after
' a closing quote is Redo from start.
FOR i = 1 TO 4
  INPUT "Two texts"; a$, b$
  PRINT "["; a$; "] ["; b$; "]"
NEXT
INPUT "A number and a text"; n, c$
PRINT n; "["; c$; "]"
