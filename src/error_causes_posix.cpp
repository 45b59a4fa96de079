/*
 * Turns an error number into a short Japanese phrase through a single switch that keeps no state.
 * It works from its argument and does not read errno, so the number has to be saved before another
 * call can overwrite it.
 */
#include "error_causes_posix.h"

#include <cerrno>

namespace habakazu {

std::string system_error_cause(int error) {
  switch (error) {
    case ENOENT:
      return "ファイルが見つかりません";
    case EACCES:
    case EPERM:
      return "読み取りの権限がありません";
    case EISDIR:
      return "ディレクトリです";
    case ENOTDIR:
      return "パスの途中にディレクトリでないものがあります";
    case ELOOP:
      return "シンボリックリンクが多すぎます";
    case ENAMETOOLONG:
      return "パス名が長すぎます";
    case EIO:
      return "入出力エラーが起きました";
    case EMFILE:
    // EMFILE is the process's own limit on open files, ENFILE the whole system's.
    case ENFILE:
      return "開いているファイルが多すぎます";
    case ENOMEM:
      return "メモリが足りません";
    case ENXIO:
      return "開けない種類のファイルです";
    case ENOSPC:
      return "デバイスに空きがありません";
    case EBADF:
      return "閉じられています";
    case EPIPE:
      return "読み手がいなくなりました";
    // The rest of what open, fstat, read and pread can give.
    case EOVERFLOW:
      return "ファイルが大きすぎて、このシステムでは扱えません";
    case EFBIG:
      return "ファイルが大きすぎます";
    case EINTR:
      return "シグナルで中断されました";
    // Linux gives EWOULDBLOCK this same value, so a case for it as well would not compile there.
    case EAGAIN:
      return "ほかのプログラムが使用中のため、今は読めません";
    case EBUSY:
      return "デバイスまたはファイルが使用中です";
    case ETXTBSY:
      return "実行中のプログラムのファイルで、使用中です";
    case EDQUOT:
      return "ディスク使用量の制限を超えています";
    case EEXIST:
      return "ファイルがすでにあります";
    case EFAULT:
      return "不正なアドレスです";
    case EINVAL:
      return "この方法では読めないファイルです";
    case ENODEV:
      return "デバイスがありません";
    case EOPNOTSUPP:
      return "ファイルシステムが対応していない操作です";
    case EROFS:
      return "読み取り専用のファイルシステムです";
    // pread gives this for a pipe or a terminal, which have no offsets.
    case ESPIPE:
      return "位置を指定して読めないファイルです";
    case ESTALE:
      return "ファイルの参照が古くなりました (ネットワーク上のファイルシステム)";
    default:
      // The number stays in the message: 200 gives "エラー番号 200".
      return "エラー番号 " + std::to_string(error);
  }
}

}  // namespace habakazu
