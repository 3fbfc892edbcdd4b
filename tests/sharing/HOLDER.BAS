' Holds three files open as another program tries them, until GO.TXT
' appears (or ten seconds pass): A.DAT denying all, B.DAT shared with
' bytes 1 to 10 locked, C.DAT in compatibility mode.
OPEN "A.DAT" FOR BINARY LOCK READ WRITE AS #1
OPEN "B.DAT" FOR BINARY SHARED AS #2
LOCK #2, 1 TO 10
OPEN "C.DAT" FOR INPUT AS #3
PRINT "holding"
ON ERROR GOTO notyet
start! = TIMER
DO
  waiting% = 0
  OPEN "GO.TXT" FOR INPUT AS #4
  CLOSE #4
LOOP WHILE waiting% AND TIMER - start! < 10
UNLOCK #2, 1 TO 10
PRINT "released"
END
notyet:
waiting% = -1
RESUME NEXT
