// Where the Windows folders of the till live on this machine.
#pragma once

#include <QtCore/QString>

// The four roots that stand for the Windows folders the program was laid out on:
// the all-users data folder (ALLUSERSPROFILE), the user folder (USERPROFILE), the
// public documents folder and the program folder. Each can be set by an environment
// variable (PDV_DATA_ROOT, PDV_USER_ROOT, PDV_DOCUMENTS_ROOT, PDV_PROGRAM_ROOT);
// otherwise it defaults under the XDG data and config homes. Paths returned end with '/'.
namespace PlatformRoots {

QString allUsersData();
QString userProfile();
QString publicDocuments();
// Folder of the running executable unless PDV_PROGRAM_ROOT is set.
QString programFolder();

// Maps a Windows path of the program ("C:\Users\Public\Documents\desenv.zlt",
// "C:\MONITOR\x.txt") onto the roots: the public documents folder, the data root for
// ProgramData, the user root for the user's profile, the data root's "C/" folder for
// any other drive path. Relative paths only get their backslashes turned into '/'.
QString mapWindowsPath(const QString &windowsPath);

} // namespace PlatformRoots
