' Source ends at a Ctrl+Z, as QuickBASIC's loader reads a DOS text file: what
' follows it is not BASIC, in the program or in an include file.
'$INCLUDE: 'PART.BI'
PRINT "before the end"; part
PRINT "after the end"
this is no BASIC
