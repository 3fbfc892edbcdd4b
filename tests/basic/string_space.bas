DECLARE FUNCTION deep& (n%)
' Strings and variables share the data segment: a large array of strings
' takes room strings could have had, strings filling it are Out of string
' space (and leave no room for a DIM), and CLEAR ,,n gives the stack its
' size. Dynamic arrays of numbers live in far memory, which FRE(-1) tells.
ON ERROR GOTO failed
start& = FRE("")
PRINT "string space at the start above 50000:"; start& > 50000
PRINT "FRE(-1) far memory, more than the data segment:"; FRE(-1) > 65536; " FRE(-2):"; FRE(-2)
PRINT "FRE(-2) less in a FUNCTION called 100 deep:"; deep(100) < FRE(-2)
REDIM big$(7500)
PRINT "a 30000-byte array takes it:"; start& - FRE("") >= 30000
ERASE big$
PRINT "and ERASE gives it back:"; FRE("") = start&
' Strings until the room is gone.
DIM s$(100)
FOR i = 1 TO 100
  s$(i) = STRING$(1000, "x")
  IF failed.at > 0 THEN EXIT FOR
NEXT
PRINT "strings of 1000 that fitted above 45:"; i - 1 > 45; " left below 1010:"; FRE("") < 1010
REDIM more$(1000)
s$(1) = "": s$(2) = ""
FRE0& = FRE(0): FREs& = FRE("")
PRINT "FRE(0) before compaction below FRE of a string:"; FRE0& < FREs&
REDIM more$(500)
PRINT "with two strings gone the REDIM fits"
' CLEAR ,,n takes the stack's room from string space.
CLEAR
OPEN "ROOM.TXT" FOR OUTPUT AS #1: PRINT #1, FRE(""): CLOSE
CLEAR , , 8192
OPEN "ROOM.TXT" FOR INPUT AS #1: INPUT #1, room&: CLOSE
PRINT "CLEAR ,,8192: FRE(-2)"; FRE(-2); "and string space"; room& - FRE(""); "bytes smaller"
ON ERROR GOTO failed
CLEAR , , 100
CLEAR , , 65000
CLEAR , , 70000
END
failed:
  PRINT "error"; ERR
  failed.at = failed.at + 1
  RESUME NEXT

FUNCTION deep& (n%)
  IF n% = 0 THEN deep& = FRE(-2) ELSE deep& = deep&(n% - 1)
END FUNCTION
