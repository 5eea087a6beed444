// The owner-drawn theme library carries resources only; this is its one code unit.
extern "C" int ODCtrlResourceLibrary() { return 1; }
