// What the fault library keeps of each posted fault, and its entries for reading them back.
#pragma once

/// One PostFault call: its seven arguments, the texts cut to their fields.
struct QosFault {
  int a, b;
  char room[256];
  int c, code;
  char text[512];
  int d;
};

typedef void (*PostFaultFn)(int a, int b, const char* room, int c, int code, const char* text, int d);
typedef int (*QosPostedCountFn)();
typedef int (*QosPostedFaultFn)(int index, QosFault* out);
typedef void (*QosClearPostedFn)();
