// The gallery's pages in the order a person turns them; each page's factory lies in its own file.
#include "gallery_page.h"

namespace tarvo::odgallery {

std::unique_ptr<CGalleryPage> MakeButtonsPage();
std::unique_ptr<CGalleryPage> MakeMenusPage();
std::unique_ptr<CGalleryPage> MakeEditsPage();
std::unique_ptr<CGalleryPage> MakeStaticPage();
std::unique_ptr<CGalleryPage> MakeScrollPage();
std::unique_ptr<CGalleryPage> MakeListsPage();
std::unique_ptr<CGalleryPage> MakeListEditPage();
std::unique_ptr<CGalleryPage> MakeSpinPage();
std::unique_ptr<CGalleryPage> MakeDialogsPage();
std::unique_ptr<CGalleryPage> MakeCombosPage();

namespace {

// A row's position is the page number that CGalleryWnd steps through, so reordering rows changes
// the turning order. The row without a factory must stay first: the window starts at number 0 with
// no page object, so another row put there would count as shown without being made. Names are
// matched from the top, and the first match wins.
const GalleryPageKind kPages[] = {
    {"basics", "Images, border, gradients, texts, menu", nullptr},
    {"buttons", "Push buttons, check boxes, radio buttons", MakeButtonsPage},
    {"menus", "Menu window", MakeMenusPage},
    {"edits", "Edits", MakeEditsPage},
    {"static", "Labels and progress bars", MakeStaticPage},
    {"scroll", "Scroll bars, scroll container, list box", MakeScrollPage},
    {"lists", "Headers and lists", MakeListsPage},
    {"listedit", "List view: cells edited in place, the insert row, a column chooser", MakeListEditPage},
    {"spin", "Spin and tab controls", MakeSpinPage},
    {"dialogs", "Skinned dialogs: a dialog, the wait and the message dialogs", MakeDialogsPage},
    {"combos", "Combo boxes and combo lists", MakeCombosPage},
};

}  // namespace

// The span refers to the static table, so it stays valid for the whole run.
std::span<const GalleryPageKind> GalleryPages() { return kPages; }

}  // namespace tarvo::odgallery
