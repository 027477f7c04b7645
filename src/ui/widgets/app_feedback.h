#pragma once
// The application's way to open the user-feedback overlay. The root window installs its presenter;
// feedback buttons anywhere in the window ask for it here, so tests can put a fake presenter in place.
#include "ui/widgets/feedback_overlay.h"

#include <memory>

namespace AppFeedback {

// The installed presenter; the desktop overlay until one is installed.
std::shared_ptr<FeedbackPresenter> presenter();
// nullptr restores the desktop overlay.
void setPresenter(std::shared_ptr<FeedbackPresenter> presenter);

} // namespace AppFeedback
