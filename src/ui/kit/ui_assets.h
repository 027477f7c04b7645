#pragma once
// The images and animations compiled into the user-interface library. A static library's resources
// are only linked in when something asks for them: every element that reads ":/..." calls this first.
void ensureUiAssets();
