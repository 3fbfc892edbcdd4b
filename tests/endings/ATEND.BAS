' A line that waits in the file's buffer until END, which finds no room.
OPEN "DATA.TXT" FOR OUTPUT AS #1
PRINT #1, STRING$(2000, "x")
PRINT "ending"
END
