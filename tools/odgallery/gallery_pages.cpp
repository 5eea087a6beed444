// The gallery's pages in the order a person turns them; each page's factory lies in its own file.
#include "gallery_page.h"

namespace tarvo::odgallery {

std::unique_ptr<CGalleryPage> MakeButtonsPage();

namespace {

const GalleryPageKind kPages[] = {
    {"basics", "Images, border, gradients, texts, menu", nullptr},
    {"buttons", "Push buttons, check boxes, radio buttons", MakeButtonsPage},
};

}  // namespace

std::span<const GalleryPageKind> GalleryPages() { return kPages; }

}  // namespace tarvo::odgallery
