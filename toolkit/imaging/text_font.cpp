// The toolkit's text font and cutting a text to a width on a DC.
#include "resource_ids.h"
#include "text_font.h"

#include "afx_res.h"
#include "text_fit.h"

HFONT CreateTextFont() {
  // The face is left to the resource library so that a translated one can name its own.
  char face[LF_FACESIZE] = "";
  LoadStringA(AfxGetResourceHandle(), IDS_TW_FONT_FACE, face, sizeof face);
  return CreateFontA(14, 7, 0, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

void AttachTextFont(CFont* font) {
  if (!font) return;
  font->DeleteObject();
  font->Attach(CreateTextFont());
}

const char* FitTextToWidth(CDC* dc, const char* text, int maxWidth, int extra) {
  return tarvo::imaging::FitText(text, maxWidth, extra, [dc](const char* t, int n) {
    return static_cast<int>(dc->GetTextExtent(t, n).cx);
  });
}
