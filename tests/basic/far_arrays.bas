' $DYNAMIC arrays of numbers, fixed-length strings and records live in far
' memory, each up to 64 KB in a segment of its own, as much as conventional
' memory holds; static arrays and simple variables stay in the data segment.
DECLARE SUB Twice (v%)
TYPE Entry
  title AS STRING * 6
  count AS INTEGER
END TYPE
'$DYNAMIC
DIM a%(30000), b#(8000), c&(16000)
PRINT "segments of their own:"; VARSEG(a%(0)) <> VARSEG(x%); VARSEG(b#(0)) <> VARSEG(a%(0)); VARSEG(c&(0)) <> VARSEG(b#(0))
PRINT "element 0 at offset"; VARPTR(a%(0)); "of its segment"
a%(0) = &H1234: a%(30000) = -2: b#(8000) = 1.5: c&(16000) = 123456789
DEF SEG = VARSEG(a%(0))
PRINT "PEEK reads what was stored:"; HEX$(PEEK(VARPTR(a%(0)))); " "; HEX$(PEEK(VARPTR(a%(0)) + 1))
DEF SEG
PRINT a%(30000); b#(8000); c&(16000)
' An element handed to a SUB by reference goes through a copy in the data
' segment and comes back.
a%(7) = 21
Twice a%(7)
PRINT "by reference:"; a%(7)
' Fixed-length strings and records in far memory.
DIM s(1 TO 100) AS STRING * 10, e(1 TO 50) AS Entry
s(3) = "far"
MID$(s(3), 4) = "ther"
LSET s(4) = "left"
e(2).title = "Ada": e(2).count = 3
PRINT "["; s(3); "]["; s(4); "] "; RTRIM$(e(2).title); e(2).count
SWAP s(3), s(4)
PRINT "swapped: ["; s(3); "]"
' FRE(-1) is the far memory left; ERASE gives an array's back.
before& = FRE(-1)
REDIM big%(32000)
PRINT "REDIM took about 64000 bytes:"; before& - FRE(-1) >= 64000; before& - FRE(-1) < 64100
ERASE big%
PRINT "ERASE gave them back:"; FRE(-1) = before&
' Until conventional memory is full: then Out of memory, which ON ERROR takes.
ON ERROR GOTO full
DIM k1#(8000), k2#(8000), k3#(8000), k4#(8000), k5#(8000), k6#(8000), k7#(8000), k8#(8000)
PRINT "never here"
END
full:
  PRINT "error"; ERR; "with"; FRE(-1) < 64008; "bytes left"
  END

SUB Twice (v%)
  v% = v% * 2
END SUB
