/*
 * Holds one presenter for the whole process in a function-local static, set up on first use.
 */
#include "ui/widgets/app_feedback.h"

namespace AppFeedback {

namespace {
std::shared_ptr<FeedbackPresenter> &slot()
{
    static std::shared_ptr<FeedbackPresenter> installed;
    return installed;
}
} // namespace

std::shared_ptr<FeedbackPresenter> presenter()
{
    // Applies again after setPresenter(nullptr), so callers get a presenter, not null.
    if (!slot())
        slot() = std::make_shared<OverlayFeedbackPresenter>();
    return slot();
}

void setPresenter(std::shared_ptr<FeedbackPresenter> presenter)
{
    slot() = std::move(presenter);
}

} // namespace AppFeedback
