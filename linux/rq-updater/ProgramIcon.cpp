#include "ProgramIcon.h"

#include <wx/imagbmp.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "EmbeddedAssets.h"

namespace rq::desktop {

wxIconBundle ProgramIcons() {
  if (wxImage::FindHandler(wxBITMAP_TYPE_ICO) == nullptr) wxImage::AddHandler(new wxICOHandler);
  wxMemoryInputStream stream(kProgramIcon, kProgramIconSize);
  return wxIconBundle(stream, wxBITMAP_TYPE_ICO);
}

}  // namespace rq::desktop
