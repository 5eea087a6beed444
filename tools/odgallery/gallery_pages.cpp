// The gallery's pages in the order a person turns them; each page's factory lies in its own file.
#include "gallery_page.h"

namespace tarvo::odgallery {

std::unique_ptr<CGalleryPage> MakeListsPage();

namespace {

const GalleryPageKind kPages[] = {
    {"basics", "Images, border, gradients, texts, menu", nullptr},
    {"lists", "Headers and lists", MakeListsPage},
};

}  // namespace

std::span<const GalleryPageKind> GalleryPages() { return kPages; }

}  // namespace tarvo::odgallery
