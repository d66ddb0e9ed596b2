#include "net/fetchverdict.h"

#include <curl/curl.h>

#include "core/tracelog.h"

namespace vxDown {

namespace {

Judgement Judged(Verdict verdict, bool transient, FetchResult result, Cause cause = Cause::vxcs_ANSWER) {
  return Judgement{verdict, transient, result, cause};
}

// A whole answer, by its status.
Judgement JudgeStatus(long status) {
  if (status >= 200 && status <= 299) return Judged(Verdict::vxvd_PAGE, false, vxfr_SUCCESS);
  if (status >= 300 && status <= 399) return Judged(Verdict::vxvd_PAGEFAILED, false, vxfr_REDIRECT);
  switch (status) {
    case 404:
      return Judged(Verdict::vxvd_PAGEFAILED, false, vxfr_MISSING);
    case 401:
    case 403:
    case 407:
    case 451:
      return Judged(Verdict::vxvd_REFUSED, false, vxfr_REFUSED);
    case 429:
    case 503:
      return Judged(Verdict::vxvd_BUSY, true, vxfr_BUSY);
    case 408:
    case 500:
    case 502:
    case 504:
      return Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_HTTPERROR);
    default:
      return Judged(Verdict::vxvd_PAGEFAILED, false, vxfr_HTTPERROR);
  }
}

// No connection the program can use: the site's silence, asked again.
Judgement NoConnection(FetchResult result, Cause cause) { return Judged(Verdict::vxvd_SILENT, true, result, cause); }
// A connection that broke: closed with nothing before any answer is the
// site's silence; after an answer began, a broken page. Asked again.
Judgement Broken(Reach reach) {
  return reach == Reach::vxrc_BEGUN ? Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_FAILED, Cause::vxcs_BROKEOFF)
                                    : Judged(Verdict::vxvd_SILENT, true, vxfr_FAILED, Cause::vxcs_BROKEBEFORE);
}
// A page fails for good: the program's own trouble, or one that asking
// again cannot mend.
Judgement FailsForGood(FetchResult result, Cause cause) {
  return Judged(Verdict::vxvd_PAGEFAILED, false, result, cause);
}

// The proxy refused the login: the run, asked once.
Judgement ProxyLogin() { return Judged(Verdict::vxvd_REFUSED, false, vxfr_REFUSED, Cause::vxcs_PROXYLOGIN); }
// The proxy's word that it could not reach the site: that site's silence,
// asked again within the round as a direct site's silence is.
Judgement ProxyUnreached() { return Judged(Verdict::vxvd_SILENT, true, vxfr_FAILED, Cause::vxcs_PROXYUNREACHED); }
// The proxy could not be reached: its silence, asked again within the
// round; the run's memory ends every site behind it after the round.
Judgement NoProxy(FetchResult result, Cause cause) { return Judged(Verdict::vxvd_SILENT, true, result, cause); }

// The setting's port or scheme is likely wrong: what answers there is no
// proxy of its kind. Its silence, with the hint.
Judgement NotAProxy(FetchResult result, Cause cause) {
  Judgement judged = NoProxy(result, cause);
  judged.porthint = true;
  return judged;
}

// What the proxy answered itself, to a CONNECT (`connect`) or with its own
// page: its refusal of the login refuses the run; a server error is its
// word that it could not reach the site; its refusal of a CONNECT refuses
// the site, asked once, and so does a CONNECT it knows not (405, 501): a
// proxy that opens no tunnels still passes plain pages, and a web server
// on the port (no proxy) is hinted at while nothing came through it
// (`heard`); its refusal page fails that page alone.
Judgement ProxysAnswer(long status, bool connect, bool heard) {
  if (status == 401 || status == 407) return ProxyLogin();
  if (connect && (status == 405 || status == 501)) {
    Judgement judged = Judged(Verdict::vxvd_REFUSED, false, vxfr_REFUSED, Cause::vxcs_PROXYNOTUNNEL);
    judged.porthint = !heard;
    return judged;
  }
  if (status >= 500 && status <= 599) return ProxyUnreached();
  if (connect) return Judged(Verdict::vxvd_REFUSED, false, vxfr_REFUSED, Cause::vxcs_PROXYREFUSEDSITE);
  return Judged(Verdict::vxvd_PAGEFAILED, false, vxfr_REFUSED, Cause::vxcs_PROXYREFUSEDPAGE);
}

// The SOCKS proxy spoke about the site: it answered the greeting and was
// asked for the site, or it is a proxy the run has heard where libcurl
// cannot tell.
bool AskedForTheSite(Last last) { return last == Last::vxls_DIALING || last == Last::vxls_TUNNEL; }

// How a SOCKS proxy's handshake failed, by libcurl's word for it (a
// CURLproxycode): the proxy refused the login, would not connect to the
// site or could not reach it; the site's own name was not found. Once it
// was asked for the site, a connection it closed or broke instead of its
// reply is its word that it could not reach the site (OpenSSH's `ssh -D`
// closes so when it cannot open the channel). Else the handshake itself
// failed: what answered is likely no SOCKS proxy. libcurl tells it from
// 7.73 on.
#if LIBCURL_VERSION_NUM >= 0x074900
Judgement SocksWord(int proxycode, Last last) {
  switch (proxycode) {
    case CURLPX_USER_REJECTED:
    case CURLPX_NO_AUTH:
    case CURLPX_IDENTD:
    case CURLPX_IDENTD_DIFFER:
    case CURLPX_LONG_USER:
    case CURLPX_LONG_PASSWD:
      return ProxyLogin();
    case CURLPX_REPLY_NOT_ALLOWED:
      return Judged(Verdict::vxvd_REFUSED, false, vxfr_REFUSED, Cause::vxcs_PROXYREFUSEDSITE);
    case CURLPX_REPLY_GENERAL_SERVER_FAILURE:
    case CURLPX_REPLY_NETWORK_UNREACHABLE:
    case CURLPX_REPLY_HOST_UNREACHABLE:
    case CURLPX_REPLY_CONNECTION_REFUSED:
    case CURLPX_REPLY_TTL_EXPIRED:
    case CURLPX_REQUEST_FAILED:  // SOCKS4's one word for a refused or failed connection
      return ProxyUnreached();
    case CURLPX_RESOLVE_HOST:
      return NoConnection(vxfr_FAILED, Cause::vxcs_NOADDRESS);
    case CURLPX_CLOSED:
    case CURLPX_RECV_REQACK:
    case CURLPX_RECV_CONNECT:  // SOCKS4's reply, which is its only one
      if (AskedForTheSite(last)) return ProxyUnreached();
      return NotAProxy(vxfr_FAILED, Cause::vxcs_PROXYHANDSHAKE);
    default:
      return NotAProxy(vxfr_FAILED, Cause::vxcs_PROXYHANDSHAKE);
  }
}
#endif

// The proxy last heard from, not a site behind it.
bool ProxyLast(Last last) {
  return last == Last::vxls_PROXY || last == Last::vxls_TLSPROXY || last == Last::vxls_SOCKS;
}

// The time limit, by who was last heard from. Before a proxy answered:
// no connection to it, or one it took and never answered the TLS or SOCKS
// handshake on, likely no proxy of the setting's kind; a request it took
// and held is the site's held request, told with its name. A SOCKS proxy
// asked for the site that holds its reply while it dials, and a SOCKS
// tunnel: the site's silence, or its held request, told with the proxy's
// name. Else before a connection, the site's silence; on a request the
// site took and held, or an answer that stalled, a slow page.
Judgement TimedOut(const TransferEnd& end) {
  Judgement judged;
  if (end.reach == Reach::vxrc_BEGUN) return Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_TIMEOUT, Cause::vxcs_STALLED);
  if (ProxyLast(end.last) && end.proxytook) {
    judged = Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_TIMEOUT, Cause::vxcs_PROXYHELD);
  } else if (end.last == Last::vxls_TLSPROXY && end.proxyconnected) {
    judged = NoProxy(vxfr_TIMEOUT, Cause::vxcs_PROXYTLSUNANSWERED);
    judged.tlshint = true;
  } else if (end.last == Last::vxls_SOCKS && end.proxyconnected) {
    judged = NotAProxy(vxfr_TIMEOUT, Cause::vxcs_PROXYSOCKSUNANSWERED);
  } else if (ProxyLast(end.last)) {
    judged = NoProxy(vxfr_TIMEOUT, Cause::vxcs_PROXYNOTTAKEN);
  } else if (end.reach == Reach::vxrc_SENT) {
    judged = Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_TIMEOUT,
                    AskedForTheSite(end.last) ? Cause::vxcs_TUNNELSILENT : Cause::vxcs_HELD);
  } else {
    judged = Judged(Verdict::vxvd_SILENT, true, vxfr_TIMEOUT,
                    AskedForTheSite(end.last) ? Cause::vxcs_TUNNELSILENT : Cause::vxcs_NOTTAKEN);
  }
  judged.held = judged.verdict == Verdict::vxvd_PAGEFAILED;
  return judged;
}

// An answer that is no HTTP (libcurl: "Received HTTP/0.9 when not
// allowed"): before the proxy answered, its port's, no proxy of the
// setting's kind; else the site's, its page asked again.
Judgement NotHttp(const TransferEnd& end, bool proxysilent) {
  if (proxysilent) return NotAProxy(vxfr_FAILED, Cause::vxcs_PROXYNOTHTTP);
  return Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_FAILED,
                end.last == Last::vxls_TUNNEL ? Cause::vxcs_TUNNELNOTHTTP : Cause::vxcs_NOTHTTP);
}

// Why a setting libcurl cannot use refuses the run.
Cause SettingCause(ProxyFault fault) {
  switch (fault) {
    case ProxyFault::vxpf_SCHEME:
      return Cause::vxcs_PROXYSCHEME;
    case ProxyFault::vxpf_LOGIN:
      return Cause::vxcs_PROXYLOGINFORM;
    case ProxyFault::vxpf_HOST:
      return Cause::vxcs_PROXYHOST;
    case ProxyFault::vxpf_NONE:
    case ProxyFault::vxpf_SYNTAX:
      break;
  }
  return Cause::vxcs_PROXYSYNTAX;
}

}  // namespace

Last LastHeard(const ProxyRoute& route, const Hops& hops) {
  if (!route.Proxied()) return Last::vxls_SITE;
  // A connection to a SOCKS proxy the run has heard is taken as its tunnel
  // where libcurl cannot tell.
  if (route.OverSocks()) {
    if (hops.tunnel || (hops.heard && hops.connected && !hops.greeted)) return Last::vxls_TUNNEL;
    return hops.greeted ? Last::vxls_DIALING : Last::vxls_SOCKS;
  }
  if (hops.connectstatus != 0)
    return hops.connectstatus >= 200 && hops.connectstatus <= 299 ? Last::vxls_SITE : Last::vxls_PROXY;
  if (hops.status != 0) return hops.proxysown ? Last::vxls_PROXY : Last::vxls_PASSEDON;
  return route.OverTls() ? Last::vxls_TLSPROXY : Last::vxls_PROXY;
}

Judgement JudgeFetch(const TransferEnd& end) {
  const int curlcode = end.curlcode;
  const Reach reach = end.reach;
  const long status = end.status;
  const Last last = end.last;
  // Only a stop aborts, whatever the proxy answered before it.
  if (curlcode == CURLE_ABORTED_BY_CALLBACK)
    return Judged(Verdict::vxvd_STOPPED, false, vxfr_USERSTOP, Cause::vxcs_STOPPED);
  // A setting libcurl cannot read asks no proxy; libcurl's code for it
  // (7.88: couldn't resolve the proxy, couldn't connect) would blame one.
  if (end.proxyfault != ProxyFault::vxpf_NONE && curlcode != CURLE_OK)
    return Judged(Verdict::vxvd_REFUSED, false, vxfr_REFUSED, SettingCause(end.proxyfault));
  // The proxy answered itself: a CONNECT it did not take, or its own page
  // with a failed status.
  if (last == Last::vxls_PROXY && end.connectstatus != 0)
    return ProxysAnswer(end.connectstatus, true, end.proxyheard);
  if (last == Last::vxls_PROXY && status != 0 && (status < 200 || status > 299))
    return ProxysAnswer(status, false, end.proxyheard);
  // Nothing came from the proxy yet: what libcurl met is the proxy's.
  const bool proxysilent = ProxyLast(last) && reach != Reach::vxrc_BEGUN;
  // An HTTP proxy's first line was no HTTP, whatever libcurl then met.
  if (proxysilent && last != Last::vxls_SOCKS && end.nothttp)
    return NotAProxy(vxfr_FAILED, Cause::vxcs_PROXYNOTHTTP);
  // Switched on the number, not on the build's CURLcode, so that a newer
  // libcurl's codes build without a word and meet the guard below; the
  // table's test names every code it has no row for.
  switch (curlcode) {
    case CURLE_OK:
    case CURLE_HTTP_RETURNED_ERROR:  // a failed status told as an error: the status decides
      if (end.check) return Judged(Verdict::vxvd_REFUSED, false, vxfr_BROWSERONLY);
      // A 407 is a proxy's word for a login, whichever proxy passed it on;
      // any other answer passed on is the site's, as one through a tunnel.
      if (last == Last::vxls_PASSEDON && status == 407) return ProxyLogin();
      return JudgeStatus(status);

    // No connection could be made.
    case CURLE_COULDNT_RESOLVE_PROXY:
      return NoProxy(vxfr_FAILED, Cause::vxcs_PROXYNOADDRESS);
    case CURLE_COULDNT_RESOLVE_HOST:
      // Through a proxy the site's name is the proxy's to find: libcurl
      // 7.88 tells a SOCKS proxy's own name not found so.
      if (proxysilent) return NoProxy(vxfr_FAILED, Cause::vxcs_PROXYNOADDRESS);
      return NoConnection(vxfr_FAILED, Cause::vxcs_NOADDRESS);
    case CURLE_COULDNT_CONNECT:
    case CURLE_QUIC_CONNECT_ERROR:
      if (proxysilent) return NoProxy(vxfr_FAILED, Cause::vxcs_PROXYNOCONNECTION);
      return NoConnection(vxfr_FAILED, Cause::vxcs_NOCONNECTION);
#if LIBCURL_VERSION_NUM >= 0x074900
    case CURLE_PROXY:                // the proxy's handshake failed
      return SocksWord(end.proxycode, last);
#endif
    // TLS could not be set up: no connection the program can take. With
    // an https:// proxy, no TLS spoken back is likely a proxy that speaks
    // plain HTTP; through a SOCKS tunnel, the site's TLS.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:       // the site wants a certificate the program has not
      if (last == Last::vxls_TLSPROXY && proxysilent) {
        Judgement judged = NoProxy(vxfr_SSL, Cause::vxcs_PROXYNOTLS);
        judged.tlshint = curlcode == CURLE_SSL_CONNECT_ERROR;
        return judged;
      }
      return NoConnection(vxfr_SSL, last == Last::vxls_TUNNEL ? Cause::vxcs_TUNNELNOTLS : Cause::vxcs_NOTLS);
    // The program's own TLS set-up.
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
      return NoConnection(vxfr_SSL, Cause::vxcs_NOTLS);
    case CURLE_OPERATION_TIMEDOUT:
      return TimedOut(end);
    // Breaks of a connection: with nothing come, silence; else a broken
    // page. Before the proxy answered, the page's own request taken: the
    // site's silence told with the proxy's name, or, where the run has
    // heard the proxy, that page's (a filter that refuses a page by
    // resetting its connection); before the request passed, the proxy's
    // break.
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:         // the body ended short of its length
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_AGAIN:                // the socket would not take or give data
      if (proxysilent && reach == Reach::vxrc_SENT)
        return Judged(end.proxyheard ? Verdict::vxvd_PAGEFAILED : Verdict::vxvd_SILENT, true, vxfr_FAILED,
                      Cause::vxcs_PROXYCLOSED);
      if (proxysilent) return Judged(Verdict::vxvd_SILENT, true, vxfr_FAILED, Cause::vxcs_PROXYBROKE);
      // The connection was closed with nothing.
      if (curlcode == CURLE_GOT_NOTHING) return Judged(Verdict::vxvd_SILENT, true, vxfr_FAILED, Cause::vxcs_CLOSED);
      return Broken(reach);
    // Breaks on a connection that spoke: stream resets, framing errors, an
    // answer that is no HTTP. A page failure, asked again.
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
      return Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_FAILED,
                    reach == Reach::vxrc_BEGUN ? Cause::vxcs_BROKEOFF : Cause::vxcs_BROKEBEFORE);
    case CURLE_WEIRD_SERVER_REPLY:
      return NotHttp(end, proxysilent);
    case CURLE_WRITE_ERROR:          // the body found no room: asked again
      return Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_FAILED, Cause::vxcs_NOROOM);

    // The answer itself is wrong: the same would come again.
    case CURLE_BAD_CONTENT_ENCODING:
      return FailsForGood(vxfr_FAILED, Cause::vxcs_ENCODING);
    case CURLE_FILESIZE_EXCEEDED:
      return FailsForGood(vxfr_TOOLARGE, Cause::vxcs_TOOLARGE);
    case CURLE_TOO_MANY_REDIRECTS:   // redirects are not followed
      return FailsForGood(vxfr_REDIRECT, Cause::vxcs_REDIRECTS);

    // The URL or the program's own set-up: no site was asked; past the
    // request, an answer that is no HTTP ("Received HTTP/0.9").
    case CURLE_UNSUPPORTED_PROTOCOL:  // not http or https
      if (reach != Reach::vxrc_NONE) return NotHttp(end, proxysilent);
      return FailsForGood(vxfr_OTHER, Cause::vxcs_OWN);
    case CURLE_URL_MALFORMAT:
    case CURLE_FAILED_INIT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FUNCTION_NOT_FOUND:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_INTERFACE_FAILED:
    case CURLE_UNKNOWN_OPTION:
    case CURLE_SETOPT_OPTION_SYNTAX:
    case CURLE_RECURSIVE_API_CALL:
    case CURLE_UNRECOVERABLE_POLL:
    case CURLE_NO_CONNECTION_AVAILABLE:  // a multi handle's limit: none is used
    case CURLE_AUTH_ERROR:               // no authentication is set
    case CURLE_SEND_FAIL_REWIND:         // a GET sends no body to rewind
    // Uploads, ranges and resumes: a plain GET asks for none.
    case CURLE_UPLOAD_FAILED:
    case CURLE_READ_ERROR:
    case CURLE_HTTP_POST_ERROR:
    case CURLE_RANGE_ERROR:
    case CURLE_BAD_DOWNLOAD_RESUME:
    // Other protocols' codes: only http and https are fetched.
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_FILE_COULDNT_READ_FILE:
    case CURLE_LDAP_CANNOT_BIND:
    case CURLE_LDAP_SEARCH_FAILED:
    case CURLE_LOGIN_DENIED:
    case CURLE_TFTP_NOTFOUND:
    case CURLE_TFTP_PERM:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_TFTP_ILLEGAL:
    case CURLE_TFTP_UNKNOWNID:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_TFTP_NOSUCHUSER:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_SSH:
    case CURLE_FTP_PRET_FAILED:
    case CURLE_RTSP_CSEQ_ERROR:
    case CURLE_RTSP_SESSION_ERROR:
    case CURLE_FTP_BAD_FILE_LIST:
    case CURLE_CHUNK_FAILED:
    // Numbers the library no longer returns.
    case CURLE_OBSOLETE20:
    case CURLE_OBSOLETE24:
    case CURLE_OBSOLETE29:
    case CURLE_OBSOLETE32:
    case CURLE_OBSOLETE40:
    case CURLE_OBSOLETE44:
    case CURLE_OBSOLETE46:
    case CURLE_OBSOLETE50:
    case CURLE_OBSOLETE51:
    case CURLE_OBSOLETE57:
    case CURLE_OBSOLETE62:
    case CURLE_OBSOLETE75:
    case CURLE_OBSOLETE76:
      return FailsForGood(vxfr_OTHER, Cause::vxcs_OWN);
  }
  // A code the table was not written for (a newer libcurl's): the page
  // fails, not asked again, and the code is logged to be weighed.
  vxXLogMessageI("vxDown::JudgeFetch", 1, curlcode);
  return FailsForGood(vxfr_OTHER, Cause::vxcs_UNKNOWN);
}

RunAction ActionFor(Verdict verdict, Pausing pausing, bool roundLeft) {
  switch (verdict) {
    case Verdict::vxvd_PAGE:
      return RunAction::vxact_GOON;
    case Verdict::vxvd_PAGEFAILED:
      return roundLeft && pausing == Pausing::vxps_FAILED ? RunAction::vxact_PAUSE : RunAction::vxact_FAILITEM;
    case Verdict::vxvd_BUSY:
      // A page still busy after its last round fails its item.
      return roundLeft && pausing != Pausing::vxps_NEVER ? RunAction::vxact_PAUSE : RunAction::vxact_FAILITEM;
    case Verdict::vxvd_REFUSED:
    case Verdict::vxvd_SILENT:
      return RunAction::vxact_ENDSITE;
    case Verdict::vxvd_STOPPED:
      return RunAction::vxact_STOP;
  }
  return RunAction::vxact_FAILITEM;
}

}  // namespace vxDown
