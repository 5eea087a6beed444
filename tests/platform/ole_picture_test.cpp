// Component objects: the library's start per thread, streams over global memory, and pictures
// loaded from a stream and rendered into a DC.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gdi_canvas.h"
#include "picture_stream.h"
#include "test_env.h"
#include "win_ole.h"

using tarvo::test::Canvas;
using tarvo::test::PngBytes;
using tarvo::test::StreamOf;

namespace {

IPicture* Load(const std::string& bytes, LONG size = 0) {
  IStream* stream = StreamOf(bytes);
  IPicture* picture = nullptr;
  HRESULT hr = OleLoadPicture(stream, size, FALSE, IID_IPicture, reinterpret_cast<void**>(&picture));
  stream->Release();
  EXPECT_EQ(SUCCEEDED(hr), picture != nullptr);
  return picture;
}

}  // namespace

TEST(Ole, InitialisationCountsPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST(Ole, StreamsReadWriteSeekAndGrowTheirBlock) {
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  ULONG done = 0;
  EXPECT_EQ(stream->Write("abcdef", 6, &done), S_OK);
  EXPECT_EQ(done, 6u);
  STATSTG stat{};
  EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 6u);

  LARGE_INTEGER to{};
  to.QuadPart = -4;
  ULARGE_INTEGER at{};
  EXPECT_EQ(stream->Seek(to, STREAM_SEEK_END, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 2u);
  char got[8] = {};
  EXPECT_EQ(stream->Read(got, sizeof got, &done), S_OK);  // short at the end, not an error
  EXPECT_EQ(done, 4u);
  EXPECT_STREQ(got, "cdef");
  to.QuadPart = -1;
  EXPECT_TRUE(FAILED(stream->Seek(to, STREAM_SEEK_SET, nullptr)));

  HGLOBAL block = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
  EXPECT_EQ(std::memcmp(GlobalLock(block), "abcdef", 6), 0);
  GlobalUnlock(block);
  stream->Release();

  // A block the stream does not own outlives it.
  HGLOBAL kept = GlobalAlloc(GMEM_MOVEABLE, 3);
  ASSERT_EQ(CreateStreamOnHGlobal(kept, FALSE, &stream), S_OK);
  stream->Release();
  EXPECT_EQ(GlobalSize(kept), 3u);
  GlobalFree(kept);
}

TEST(Ole, APictureRendersUprightIntoADcThroughItsAlpha) {
  IPicture* picture = Load(PngBytes());
  ASSERT_NE(picture, nullptr);
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  picture->get_Width(&w);
  picture->get_Height(&h);
  EXPECT_EQ(w, 106);  // 4 pixels at 96 an inch, in hundredths of a millimetre
  EXPECT_EQ(h, 53);
  OLE_HANDLE handle = 0;
  ASSERT_EQ(picture->get_Handle(&handle), S_OK);
  BITMAP bm{};
  ASSERT_TRUE(GetObjectA(reinterpret_cast<HBITMAP>(handle), sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 2);
  DWORD attributes = 0;
  picture->get_Attributes(&attributes);
  EXPECT_TRUE(attributes & PICTURE_TRANSPARENT);

  Canvas canvas(8, 4, RGB(0, 0, 255));
  ASSERT_EQ(picture->Render(canvas.dc(), 0, 0, 4, 2, 0, h, w, -h, nullptr), S_OK);
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(1, 0), RGB(0, 255, 0));
  EXPECT_EQ(canvas.At(3, 0), RGB(0, 0, 255));  // transparent: the blue under it
  EXPECT_EQ(canvas.At(0, 1), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(2, 1), RGB(255, 255, 0));
  COLORREF half = canvas.At(3, 1);  // grey at half alpha over blue
  EXPECT_NEAR(GetRValue(half), 64, 2);
  EXPECT_NEAR(GetBValue(half), 191, 2);
  EXPECT_EQ(canvas.At(4, 0), RGB(0, 0, 255));  // nothing outside the target

  // Stretched to twice the size, and only the right half of the source.
  canvas.Fill(RGB(0, 0, 0));
  ASSERT_EQ(picture->Render(canvas.dc(), 0, 0, 8, 4, 0, h, w, -h, nullptr), S_OK);
  EXPECT_EQ(canvas.At(3, 1), RGB(0, 255, 0));
  EXPECT_EQ(canvas.At(5, 3), RGB(255, 255, 0));
  canvas.Fill(RGB(0, 0, 0));
  ASSERT_EQ(picture->Render(canvas.dc(), 0, 0, 2, 2, w / 2, h, w - w / 2, -h, nullptr), S_OK);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(0, 1), RGB(255, 255, 0));
  picture->Release();
}

TEST(Ole, OnlyPicturesLoad) {
  IPicture* picture = reinterpret_cast<IPicture*>(1);
  IStream* stream = StreamOf("no picture at all");
  EXPECT_EQ(OleLoadPicture(stream, 0, FALSE, IID_IPicture, reinterpret_cast<void**>(&picture)),
            CTL_E_INVALIDPICTURE);
  EXPECT_EQ(picture, nullptr);
  stream->Release();

  // A size past the stream's end, a cut picture and another interface are refused too.
  std::string png = PngBytes();
  stream = StreamOf(png);
  EXPECT_TRUE(FAILED(OleLoadPicture(stream, static_cast<LONG>(png.size() + 1), FALSE, IID_IPicture,
                                    reinterpret_cast<void**>(&picture))));
  stream->Release();
  EXPECT_EQ(Load(png.substr(0, png.size() / 2)), nullptr);
  stream = StreamOf(png);
  EXPECT_EQ(OleLoadPicture(stream, static_cast<LONG>(png.size()), FALSE, IID_IStream,
                           reinterpret_cast<void**>(&picture)),
            E_NOINTERFACE);
  stream->Release();
  picture = Load(png, static_cast<LONG>(png.size()));
  ASSERT_NE(picture, nullptr);
  picture->Release();
}
