#include "app/ui/startup.h"

#include <curl/curl.h>

#include <clocale>

#include "app/initend.h"
#include "app/ui/vorlixframe.h"
#include "core/globalsettings.h"

VorlixFrame* StartVorlix() {
  // Dates and times in HTML output follow the user's locale.
  std::setlocale(LC_ALL, "");
  curl_global_init(CURL_GLOBAL_ALL);
  LoadAtStart();
  auto* frame = new VorlixFrame(nullptr, -1);
  globalsettings::topwindow = frame;
  globalsettings::topwindowid = frame->GetId();
  frame->Show();
  return frame;
}
