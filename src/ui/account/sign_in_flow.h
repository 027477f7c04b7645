#pragma once
// The decisions of the sign-in screen, free of any widget: reading the stored credentials, the gate
// before an automatic attempt, and one attempt from the login request to the stored credentials.
//
// Held by std::shared_ptr: an attempt keeps the flow alive until it ends, so the screen may close
// meanwhile (its runFor then drops the outcome). Only one attempt runs at a time: a second press or
// Enter while one runs is answered with `ignored` and sends nothing.
#include "state/main_state.h"
#include "storage/key_storage.h"
#include "ui/kit/screen_services.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

// The credentials stored for the selected profile (absent values are empty texts).
struct StoredSignIn
{
    KeyStorage::Profile profile;
    User user;
};

struct SignInOutcome
{
    enum class Result {
        ignored,     // an attempt was already running
        incomplete,  // e-mail address or password empty after trimming: nothing sent
        gateRefused, // the device check refused twice
        failed,      // anything between the login request and the stored credentials failed
        notVerified, // signed in, but the address is not verified: nothing stored
        signedIn,    // verified and the credentials stored for the selected profile
    };
    Result result = Result::ignored;
    // Built for notVerified and signedIn.
    std::shared_ptr<MainState> state;
    // What failed (for the debug log; the user sees one fixed message).
    QString error;
    // Signed in, but the secure store could not be written (no system keyring): the sign-in is not
    // remembered, and the user is told so.
    bool keyringUnavailable = false;
    // The store answered but an entry of it is damaged (with keyringUnavailable): the entry's name.
    QString damagedStoreEntry = QString();
};

// What became of the stored sign-in after an attempt: whether the store failed, and the entry it named
// as damaged when it did.
struct StoreCheck
{
    bool failed = false;
    QString damagedEntry;
};

class SignInFlow : public std::enable_shared_from_this<SignInFlow>
{
public:
    // The wait before the device check is asked a second time.
    static constexpr std::chrono::milliseconds kGateRetryDelay{1000};

    static std::shared_ptr<SignInFlow> create(ScreenServices services);

    const ScreenServices &services() const { return services_; }
    AppPrefs &prefs() { return prefs_; }
    // Attaches the preferences; answers whether the stored theme is "dark". Until it completes the
    // extra-security switch reads as its default, on.
    QCoro::Task<bool> loadPrefs();
    // The selected profile and its stored credentials (logged: the profile, never the values).
    QCoro::Task<StoredSignIn> readStored();

    // Marks that stored credentials started an attempt; from then on every attempt of this flow asks
    // the device check first (when extra security is on).
    void setAutomatic() { automatic_ = true; }
    bool automatic() const { return automatic_; }
    bool busy() const { return busy_; }

    // One attempt with the texts as typed; they are trimmed here. With remember false ("Remember me"
    // off) the credentials are not stored, and what the selected profile had stored is cleared.
    QCoro::Task<SignInOutcome> attempt(QString email, QString password, bool remember = true);
    // The eye button: after an automatic attempt, or while the field holds a password read from the
    // store (fromStore), the password is shown only past the device check.
    QCoro::Task<bool> mayTogglePassword(bool fromStore = false);

private:
    explicit SignInFlow(ScreenServices services);
    static QCoro::Task<bool> loadPrefsFor(std::shared_ptr<SignInFlow> self);
    static QCoro::Task<SignInOutcome> run(std::shared_ptr<SignInFlow> self, QString email, QString password,
                                          bool remember);
    static QCoro::Task<bool> passGate(std::shared_ptr<SignInFlow> self);

    ScreenServices services_;
    AppPrefs prefs_;
    KeyStorage storage_;
    bool automatic_ = false;
    bool busy_ = false;
};
