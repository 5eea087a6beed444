/* The program's version: the one place both version records (program and resource library) take it from. */
#ifndef TARVO_DATA_VERSION_H
#define TARVO_DATA_VERSION_H

#define TARVO_VER_MAJOR 1
#define TARVO_VER_MINOR 0
#define TARVO_VER_BUILD 0
/* 255 marks a release; any other value is the beta number the title shows. */
#define TARVO_VER_BETA 255

#define TARVO_VER_STR2(x) #x
#define TARVO_VER_STR(x) TARVO_VER_STR2(x)
#define TARVO_FILEVERSION TARVO_VER_MAJOR, TARVO_VER_MINOR, TARVO_VER_BUILD, TARVO_VER_BETA
#define TARVO_FILEVERSION_TEXT                                                    \
  TARVO_VER_STR(TARVO_VER_MAJOR) "." TARVO_VER_STR(TARVO_VER_MINOR) "." TARVO_VER_STR( \
      TARVO_VER_BUILD) "." TARVO_VER_STR(TARVO_VER_BETA)

/* Version-record constants for resource scripts. */
#define TARVO_VOS_NT_WINDOWS32 0x40004L
#define TARVO_VFT_APP 0x1L
#define TARVO_VFT_DLL 0x2L
/* Language and code page of every version record: simplified Chinese, code page 936. */
#define TARVO_VER_LANGUAGE 0x0804
#define TARVO_VER_CODEPAGE 936
#define TARVO_VER_BLOCK "080403a8"

#endif
