#pragma once
// The advert and reminder literals that the scene, the components and the tests share.
namespace services {

// Ad unit identifiers known to the advertising service.
inline constexpr const char* kContinueAdUnit = "rewardedVideo";
inline constexpr const char* kGameOverAdUnit = "Gameover";
inline constexpr const char* kPauseAdUnit = "Android_Rewarded";
inline constexpr const char* kWinningAdUnit = "Winning";

inline constexpr const char* kLoadErrorPrefix = "Error loading Ad Unit ";
inline constexpr const char* kShowErrorPrefix = "Error showing Ad Unit ";
inline constexpr const char* kInitErrorPrefix = "Advertising initialisation failed: ";

inline constexpr int kAdRewardCoins = 100;

// The reminder.
inline constexpr const char* kNotificationChannel = "default_channel";
inline constexpr const char* kNotificationPermission = "android.permission.POST_NOTIFICATIONS";
inline constexpr const char* kNotificationTitle = "Trovique";
inline constexpr const char* kNotificationPhrase = "AndroidNotificationTranslation";
inline constexpr const char* kNotificationLargeIcon = "large";
inline constexpr int kReminderHours = 4;
// The player's switch in the options (an int in the store: 1 on, 0 off; on when never set).
inline constexpr const char* kRemindersKey = "Reminders";
inline constexpr int kRemindersDefault = 1;
inline constexpr const char* kReminderWatchObject = "ReminderWatch";

// Object names in the "Levels" scene.
inline constexpr const char* kAdsInitializerObject = "AdsInitializer";
inline constexpr const char* kContinueAdButton = "ContinueAdButton";
inline constexpr const char* kGameOverAdButton = "GameOverAdButton";
inline constexpr const char* kPauseAdButton = "PauseAdButton";
inline constexpr const char* kWinningAdButton = "WinningAdButton";
inline constexpr const char* kNativeNotificationsObject = "NativeNotificationsController";
inline constexpr const char* kAndroidNotificationsObject = "AndroidNotificationsController";
inline constexpr const char* kIosNotificationsObject = "IosNotificationsController";

// Phrases of the advert buttons.
inline constexpr const char* kContinueAdPhrase = "ContinueAdTranslation";
inline constexpr const char* kCoinsAdPhrase = "CoinsAdTranslation";

}  // namespace services
