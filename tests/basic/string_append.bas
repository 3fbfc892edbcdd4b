DECLARE SUB Grow (n%)
' s$ = s$ + x$ adds x$ where s$'s characters lie when string space has the
' room after them, else copies: either way every string reads back right,
' through SADD and PEEK as well, and FRE("") counts what they hold.
DEFINT A-Z
DIM w$(2)
a$ = "first"
s$ = "abc"
t$ = "xyz"
' t$ lies right below s$, so the room after it is in use: a copy.
t$ = t$ + "123"
PRINT "beside a live string: "; s$; " "; t$
' s$ now grows into the room its old value left.
s$ = "ab": s$ = s$ + "cd"
place = SADD(s$): moved = 0
FOR i = 1 TO 200
  s$ = s$ + CHR$(65 + i MOD 26)
  IF SADD(s$) <> place THEN moved = moved + 1: place = SADD(s$)
NEXT i
PRINT "built:"; LEN(s$); " moved fewer than ten times in 200:"; moved < 10
ok = -1
FOR i = 1 TO LEN(s$)
  IF PEEK(SADD(s$) + i - 1) <> ASC(MID$(s$, i, 1)) THEN ok = 0
NEXT i
PRINT "PEEK through SADD sees them:"; ok; " "; MID$(s$, 5, 6); RIGHT$(s$, 4)
PRINT "the others kept: "; a$; " "; t$
' FRE("") counts what the strings hold.
before& = FRE("")
s$ = s$ + "0123456789"
PRINT "FRE down by ten:"; before& - FRE("")
' Itself, doubling until it would pass 32767 characters.
ON ERROR GOTO toolong
d$ = "x"
FOR i = 1 TO 16
  d$ = d$ + d$
NEXT i
PRINT "doubled to"; LEN(d$)
' In a SUB, a string of its own frame and an element of a shared array.
Grow 5
PRINT "in a SUB: "; w$(1)
END
toolong:
  PRINT "Error"; ERR; "at"; LEN(d$)
  RESUME NEXT

SUB Grow (n)
  SHARED w$()
  FOR k = 1 TO n
    mine$ = mine$ + LTRIM$(STR$(k))
    w$(1) = w$(1) + mine$ + ","
  NEXT k
END SUB
