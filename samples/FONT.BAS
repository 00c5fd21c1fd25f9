10 REM FONT - character 128 drawn as a face of our own
20 FONT$(128)="120,132,204,132,180,132,120,0"
30 PRINT "USER CHAR: ";CHR$(128);CHR$(128);CHR$(128)
