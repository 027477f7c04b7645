#include "ui/account/sign_in_flow.h"

#include "core/auth_util.h"
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "state/exchange_selection.h"
#include "storage/local_auth.h"

namespace {

QCoro::Task<bool> askGate()
{
    try {
        QCoro::Task<bool> check = AuthUtil::checkAuth();
        const bool admitted = co_await std::move(check);
        co_return admitted;
    } catch (const std::exception &e) {
        // A check that cannot ask counts as a refusal: it must never let an attempt through.
        debugLog(QStringLiteral("Authentication failed: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

// The account state must say yes or no; anything else is a failed attempt, not an unverified one.
bool emailVerifiedIn(const Json &status)
{
    if (!status.is_object() || !status.contains("emailVerified") || !status.at("emailVerified").is_boolean())
        throw AppException(QStringLiteral("The account state has no \"emailVerified\""));
    return status.at("emailVerified").get<bool>();
}

// Stores the credentials for the selected profile, or, when the user declined to be remembered (user
// empty), clears what that profile had stored: a sign-in not to be remembered must not start the next
// one by itself. A secure store that cannot be reached is no failed sign-in: the session goes on, it is
// only not remembered.
QCoro::Task<StoreCheck> keepSignIn(KeyStorage storage, std::optional<User> user)
{
    StoreCheck check;
    const auto failed = [&check](const StoreException &e) {
        check.failed = true;
        if (const auto *damage = dynamic_cast<const DamagedStoreException *>(&e))
            check.damagedEntry = damage->entry();
    };
    const bool storing = user.has_value();
    try {
        if (storing) {
            QCoro::Task<void> store = storage.writeUser(std::move(*user));
            co_await std::move(store);
        } else {
            QCoro::Task<KeyStorage::Profile> selected = storage.getSelectedProfile();
            const KeyStorage::Profile profile = co_await std::move(selected);
            QCoro::Task<void> clearing = storage.clearUser(profile);
            co_await std::move(clearing);
        }
    } catch (const StoreException &e) {
        debugLog(QStringLiteral("Warning: the credentials were not ") + (storing ? QStringLiteral("stored: ") : QStringLiteral("cleared: "))
                 + QString::fromUtf8(e.what()));
        failed(e);
    }
    if (check.failed)
        co_return check;
    // Without a profile selected nothing above reads the list of profiles, yet a damaged one hides every
    // key pair: the user is told now, not by a key screen that finds nothing.
    try {
        QCoro::Task<QList<LocalUserProfile>> profiles = storage.readProfiles();
        co_await std::move(profiles);
    } catch (const StoreException &e) {
        debugLog(QStringLiteral("Warning: the profiles are not readable: ") + QString::fromUtf8(e.what()));
        failed(e);
    }
    co_return check;
}

// The profile the session is signed in for. A secure store that cannot be reached has only the default
// profile, as far as the session is concerned.
QCoro::Task<KeyStorage::Profile> selectedProfile(KeyStorage storage)
{
    try {
        QCoro::Task<KeyStorage::Profile> read = storage.getSelectedProfile();
        KeyStorage::Profile profile = co_await std::move(read);
        co_return profile;
    } catch (const StoreException &e) {
        debugLog(QStringLiteral("The selected profile is not readable: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

} // namespace

std::shared_ptr<SignInFlow> SignInFlow::create(ScreenServices services)
{
    return std::shared_ptr<SignInFlow>(new SignInFlow(std::move(services)));
}

SignInFlow::SignInFlow(ScreenServices services)
    : services_(std::move(services)), prefs_(services_.prefs()), storage_(services_.storage())
{
}

QCoro::Task<bool> SignInFlow::loadPrefs()
{
    return loadPrefsFor(shared_from_this());
}

QCoro::Task<bool> SignInFlow::loadPrefsFor(std::shared_ptr<SignInFlow> self)
{
    QCoro::Task<AppPrefs *> init = self->prefs_.init();
    co_await std::move(init);
    co_return self->prefs_.getTheme() == QStringLiteral("dark");
}

QCoro::Task<StoredSignIn> SignInFlow::readStored()
{
    // Copies: the store keeps itself alive, so this runs to its end whatever happens to the flow.
    const KeyStorage storage = storage_;
    QCoro::Task<KeyStorage::Profile> selected = storage.getSelectedProfile();
    StoredSignIn stored;
    stored.profile = co_await std::move(selected);
    debugLog(QStringLiteral("Selected Profile: ")
             + (stored.profile ? stored.profile->toString() : QStringLiteral("null")));
    QCoro::Task<User> read = storage.readUser(stored.profile);
    stored.user = co_await std::move(read);
    co_return stored;
}

QCoro::Task<SignInOutcome> SignInFlow::attempt(QString email, QString password, bool remember)
{
    return run(shared_from_this(), std::move(email), std::move(password), remember);
}

QCoro::Task<bool> SignInFlow::mayTogglePassword(bool fromStore)
{
    if (!automatic_ && !fromStore)
        co_return true;
    QCoro::Task<bool> gate = askGate();
    const bool admitted = co_await std::move(gate);
    co_return admitted;
}

QCoro::Task<bool> SignInFlow::passGate(std::shared_ptr<SignInFlow> self)
{
    if (!self->automatic_ || !self->prefs_.getExtraSecurityEnabled())
        co_return true;
    QCoro::Task<bool> first = askGate();
    if (co_await std::move(first))
        co_return true;
    QCoro::Task<void> pause = self->services_.wait(kGateRetryDelay);
    co_await std::move(pause);
    QCoro::Task<bool> second = askGate();
    const bool admitted = co_await std::move(second);
    co_return admitted;
}

QCoro::Task<SignInOutcome> SignInFlow::run(std::shared_ptr<SignInFlow> self, QString email, QString password,
                                           bool remember)
{
    using Result = SignInOutcome::Result;
    if (self->busy_)
        co_return SignInOutcome{Result::ignored, nullptr, {}};
    email = email.trimmed();
    password = password.trimmed();
    if (email.isEmpty() || password.isEmpty())
        co_return SignInOutcome{Result::incomplete, nullptr, {}};

    debugLog(QStringLiteral("Logging in"));
    self->busy_ = true;
    QCoro::Task<bool> gate = passGate(self);
    const bool admitted = co_await std::move(gate);
    if (!admitted) {
        self->busy_ = false;
        co_return SignInOutcome{Result::gateRefused, nullptr, {}};
    }

    const User user(email, password);
    std::shared_ptr<BackendAPI> backend = self->services_.backendFor(user);
    SignInOutcome outcome;
    try {
        QCoro::Task<LoginResponse> login = backend->login();
        co_await std::move(login);
        QCoro::Task<Json> statusRequest = backend->getAccountStatus();
        const Json status = co_await std::move(statusRequest);
        const bool verified = emailVerifiedIn(status);
        QCoro::Task<std::shared_ptr<IExchangeAPI>> choice = ExchangeSelection::getFirstSupportedExchange(user, backend);
        std::shared_ptr<IExchangeAPI> connector = co_await std::move(choice);
        QCoro::Task<KeyStorage::Profile> profileRead = selectedProfile(self->storage_);
        KeyStorage::Profile profile = co_await std::move(profileRead);
        // A new session, with nothing of the one before: its own selection, and its connector's own
        // base currency (until it arrives the connector answers its default one).
        outcome.state = std::make_shared<MainState>(connector, backend, user, self->services_.mainStateOptions(),
                                                    std::move(profile));
        outcome.state->startSession();
        // The gate guards this session from here on, on either road, stored or not.
        PasswordAuthenticator::setSignedInUser(user);
        if (verified) {
            const std::optional<User> kept = remember ? std::optional<User>(user) : std::nullopt;
            QCoro::Task<StoreCheck> keeping = keepSignIn(self->storage_, kept);
            const StoreCheck check = co_await std::move(keeping);
            outcome.keyringUnavailable = check.failed;
            outcome.damagedStoreEntry = check.damagedEntry;
            // Busy stays set: the screen is about to be replaced, and nothing may start a second sign-in.
            outcome.result = Result::signedIn;
        } else {
            // Nothing is stored on this road; a sign-in the user declined to remember is not kept
            // from before either.
            if (!remember) {
                QCoro::Task<StoreCheck> clearing = keepSignIn(self->storage_, std::nullopt);
                co_await std::move(clearing);
            }
            self->busy_ = false;
            outcome.result = Result::notVerified;
        }
        co_return outcome;
    } catch (const std::exception &e) {
        outcome = SignInOutcome{Result::failed, nullptr, QString::fromUtf8(e.what())};
    }
    debugLog(outcome.error);
    self->busy_ = false;
    co_return outcome;
}
