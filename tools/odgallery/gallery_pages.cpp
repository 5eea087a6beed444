// The gallery's pages in the order a person turns them; each page's factory lies in its own file.
#include "gallery_page.h"

namespace tarvo::odgallery {

namespace {

const GalleryPageKind kPages[] = {
    {"basics", "Images, border, gradients, texts, menu", nullptr},
};

}  // namespace

std::span<const GalleryPageKind> GalleryPages() { return kPages; }

}  // namespace tarvo::odgallery
