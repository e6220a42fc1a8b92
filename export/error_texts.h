// The export's user texts, Shift_JIS byte strings (code page 932).
#ifndef ZARVO_EXPORT_ERROR_TEXTS_H
#define ZARVO_EXPORT_ERROR_TEXTS_H

extern const char ErrorCaption[];          // zarvo 出力エラー
extern const char SizeNotMultipleOf16Text[];  // 画像の幅と高さは 16 の倍数の必要があります
extern const char OutOfMemoryText[];       // メモリが足りません
extern const char CannotOpenOutputText[];  // 出力ファイルが開けません
extern const char WriteFailedText[];       // ファイルにデータを書き込めませんでした
// Our own addition, for a host that hands out no frame.
extern const char FrameUnavailableText[];  // フレームを取得できませんでした

#endif
