// The gallery's pages in the order a person turns them; each page's factory lies in its own file.
#include "gallery_page.h"

namespace tarvo::odgallery {

std::unique_ptr<CGalleryPage> MakeButtonsPage();
std::unique_ptr<CGalleryPage> MakeDialogsPage();

namespace {

const GalleryPageKind kPages[] = {
    {"basics", "Images, border, gradients, texts, menu", nullptr},
    {"buttons", "Push buttons, check boxes, radio buttons", MakeButtonsPage},
    {"dialogs", "Skinned dialogs: a dialog, the wait and the message dialogs", MakeDialogsPage},
};

}  // namespace

std::span<const GalleryPageKind> GalleryPages() { return kPages; }

}  // namespace tarvo::odgallery
