// The Persian texts of the downloads.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(downloadErrorNoSpace, "فضای ذخیره\u200Cسازی کافی برای این دانلود وجود ندارد.")
ZUVO_L10N_FA(downloadErrorTimeout, "زمان دانلود به پایان رسید. پیشرفت ذخیره شد؛ دوباره تلاش کنید.")
ZUVO_L10N_FA(downloadErrorConnection, "اتصال قطع شد. پیشرفت دانلود ذخیره شد؛ دوباره تلاش کنید.")
ZUVO_L10N_FA(downloadErrorRangeMismatch, "سرور بازه نامعتبر فایل را برگرداند. پیشرفت دانلود ذخیره شد.")
ZUVO_L10N_FA(downloadErrorBackgroundUnavailable, "سرویس دانلود پس\u200Cزمینه شروع نشد. زوو را باز نگه دارید و دوباره تلاش کنید.")
ZUVO_L10N_FA(downloadErrorNotificationPermission, "برای دانلود، دسترسی اعلان لازم است. اعلان\u200Cها را فعال کنید و دوباره تلاش کنید.")
ZUVO_L10N_FA(downloadErrorInvalidMedia, "فایل دانلودشده بررسی سلامت ویدیو را رد کرد. بدون حذف فایل می\u200Cتوانید دوباره تلاش کنید.")
ZUVO_L10N_FA(downloadErrorWriteFailed, "نوشتن امن فایل دانلود ممکن نبود. فضای ذخیره\u200Cسازی را بررسی و دوباره تلاش کنید.")
ZUVO_L10N_FA(downloadErrorHashMismatch, "فایل دانلودشده از بررسی صحت رد شد. در صورت امکان بدون پاک کردن پیشرفت دوباره تلاش کنید.")
ZUVO_L10N_FA(downloadErrorCheckpointFailed, "ذخیره امن پیشرفت ممکن نبود. فضای ذخیره\u200Cسازی را بررسی و دوباره تلاش کنید.")
ZUVO_L10N_FA(downloadErrorIncomplete, "دانلود پیش از تکمیل فایل متوقف شد. پیشرفت دانلود ذخیره شد.")
ZUVO_L10N_FA(downloadStatusPending, "در انتظار")
ZUVO_L10N_FA(downloadStatusDownloading, "در حال دانلود")
ZUVO_L10N_FA(downloadStatusCompleted, "تکمیل شده")
ZUVO_L10N_FA(downloadStatusFailed, "خطا")
ZUVO_L10N_FA(downloadErrorHttp, "سرور دانلود خطای %1 برگرداند. پیشرفت دانلود ذخیره شد.")
ZUVO_L10N_FA(downloadErrorOther, "دانلود ناموفق بود. پیشرفت ذخیره شد؛ دوباره تلاش کنید.")
ZUVO_L10N_FA(downloadSortAddedOrder, "به ترتیب افزودن")
ZUVO_L10N_FA(downloadSortSeasonEpisodeAsc, "فصل و قسمت (۱ ← آخر)")
ZUVO_L10N_FA(downloadSortSeasonEpisodeDesc, "فصل و قسمت (آخر ← ۱)")
ZUVO_L10N_FA(downloadSortLatestAdded, "تازه\u200Cترین افزوده\u200Cشده")
ZUVO_L10N_FA(downloadSortByName, "بر اساس نام")
ZUVO_L10N_FA(downloadSortTooltip, "مرتب\u200Cسازی دانلودها")
ZUVO_L10N_FA(downloadOpenAnime, "باز کردن انیمه")
ZUVO_L10N_FA(downloadReconnect, "اتصال دوباره")
ZUVO_L10N_FA(downloadTitle, "دانلود")
ZUVO_L10N_FA(downloadSubtitle, "دانلود با یک کلیک")
ZUVO_L10N_FA(downloadEmptyTitle, "هیچ دانلودی وجود ندارد")
ZUVO_L10N_FA(downloadEmptyMessage, "فعلاً هیچ انیمه\u200Cای دانلود نکرده\u200Cاید. وقتی انیمه\u200Cای را دانلود کنید، اینجا ظاهر خواهد شد.")
ZUVO_L10N_FA(downloadNoLinks, "هیچ لینکی نیست")
ZUVO_L10N_FA(downloadPageNotice,
    "این صفحه به صورت موقت ایجاد شده و لینک دانلود اختصاصی شما است.\n"
    "هرگونه انتشار، اشتراک\u200Cگذاری یا در دسترس قرار دادن این لینک برای اشخاص دیگر، موجب پیگیری و اقدامات قانونی خواهد شد.\n"
    "در صورت مشاهده عمومی شدن لینک یا فایل، حساب کاربری شما مسدود خواهد شد.\n"
    "همچنین در صورت مشاهده انتشار لینک\u200Cهای زوو توسط کاربران، لطفاً از طریق بخش پروفایل به پشتیبانی گزارش دهید.")
ZUVO_L10N_FA(downloadHalfPriceInternet, "اینترنت نیم بها")
ZUVO_L10N_FA(downloadLinksFailure, "دریافت لینک دانلود ممکن نشد.")
ZUVO_L10N_FA(downloadCompletedHint, "دانلود کامل شده است. اکنون می\u200Cتوانید این قسمت را به\u200Cصورت آفلاین تماشا کنید. برای باز کردن و پخش انیمه، روی هر بخش از این آیتم کلیک کنید.")
ZUVO_L10N_FA(downloadDelete, "حذف دانلود")
ZUVO_L10N_FA(downloadDeleteQuestion, "آیا از حذف قسمت %1 مطمئن هستید؟")
ZUVO_L10N_FA(downloadDeleteRange, "%1 تا %2")
ZUVO_L10N_FA(downloadSelectServer, "سرور دانلود را انتخاب کنید")
ZUVO_L10N_FA(downloadSelectQuality, "کیفیت دانلود را انتخاب کنید")
ZUVO_L10N_FA(downloadNoQuality, "هیچ کیفیتی برای دانلود پیدا نشد")
// clang-format on

} // namespace zuvo
