#pragma once
// The page of the local profiles: the list, and the pencil in the app bar that switches edit mode
// (deleting and creating profiles). Edit mode starts off each time the page opens.
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <memory>

class MainState;
class ProfileList;

class ManageProfilesPage : public QWidget
{
    Q_OBJECT
public:
    ManageProfilesPage(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    bool editMode() const { return editMode_; }
    ProfileList *list() const { return list_; }
    void toggleEditMode();

private:
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    bool editMode_ = false;
    ProfileList *list_ = nullptr;
};
