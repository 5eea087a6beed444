// The resource library carries resources only; this is its one code unit.
extern "C" int TarvoResourceLibrary() { return 1; }
