// The wait after a dropped link: listen or dial again, turn strangers away, let the ends resume the match.
//
// The window (or the computer player's loop) calls reconnectPoll on every
// idle pass. It drives the same non-blocking steps as the connection
// screen: the server's acceptOpponent, the client's connectStart and
// connectPoll. Whoever comes must bear the names of the match and announce
// the resume; then the resume exchange (resume_exchange.h) checks the match
// itself, and a stranger it refuses is closed and the wait goes on.
#include "net/peer_reconnect.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/resume_exchange.h"

namespace {

void say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// What the status line says while the link is down.
void showWait(Reconnect& r, End& e) {
    const int left = reconnectSecondsLeft(r);
    if (left == r.shownSeconds && e.linkStatus[0] != '\0') return;
    r.shownSeconds = left;
    const char* format = endText(e, kTextLinkWaiting);
    if (!format[0]) format = "Waiting for your opponent to come back: %d s left. Escape leaves.";
    std::snprintf(e.linkStatus, sizeof e.linkStatus, format, left);
    endRequestRedraw(e);
}

void listenAgain(PeerLink& link) {
    startServer(link, link.port);
}

// The one who came is not the opponent of this match: closed, and the wait
// goes on with the names of the match.
void turnAway(Reconnect& r, PeerLink& link, End& e, const char* why) {
    std::printf("Refused a connection during the wait: %s\n", why);
    std::fflush(stdout);
    tcpClose(link.stream);
    link.accepted = false;
    link.connectStatus = kConnectIdle;
    std::memcpy(link.names, r.names, sizeof r.names);
    r.joined = false;
    e.order.resume.stage = kResumeLinkDown;
    if (e.isServer) listenAgain(link);
    else r.nextDial = netNowMs() + kRedialMs;
}

// The greeting is done: is it the opponent, and can it resume?
void met(Reconnect& r, PeerLink& link, End& e) {
    const int peer = e.isServer ? 1 : 0;
    if (std::strcmp(link.names[peer], r.names[peer]) != 0) {
        char why[kPlayerNameSize + 64];
        std::snprintf(why, sizeof why, "another name than %s", r.names[peer]);
        turnAway(r, link, e, why);
        return;
    }
    if ((sharedFeatures(link) & kFeatureResume) == 0) {
        turnAway(r, link, e, "it cannot resume a match");
        return;
    }
    say("The opponent is back: resuming the match...\n");
    r.joined = true;
    resumeBegin(e);
}

}  // namespace

int resumeWaitSeconds() {
    const char* text = std::getenv(kResumeWaitVariable);
    if (!text || !*text) return kDefaultResumeWaitSeconds;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (*end != '\0' || v < 1 || v > 3600) return kDefaultResumeWaitSeconds;
    return static_cast<int>(v);
}

void reconnectStart(Reconnect& r, PeerLink& link, End& e) {
    const int64_t now = netNowMs();
    if (!r.active) {
        r.active = true;
        r.deadline = now + static_cast<int64_t>(resumeWaitSeconds()) * 1000;
        std::memcpy(r.names, link.names, sizeof r.names);
        std::printf("Connection lost: waiting %d s for the opponent to come back\n", resumeWaitSeconds());
        std::fflush(stdout);
    } else {
        std::memcpy(link.names, r.names, sizeof r.names);
    }
    r.joined = false;
    r.shownSeconds = -1;
    r.nextDial = now;   // the first attempt at once
    resumeLinkDown(e);
    if (e.isServer) listenAgain(link);
    showWait(r, e);
}

void reconnectRestart(Reconnect& r, PeerLink& link, End& e, const char* host, int port, const GameText& texts) {
    r.active = true;
    r.deadline = netNowMs() + static_cast<int64_t>(resumeWaitSeconds()) * 1000;
    std::memcpy(r.names, link.names, sizeof r.names);
    r.joined = false;
    r.shownSeconds = -1;
    r.nextDial = netNowMs();
    link.resumable = true;
    link.texts = &texts;
    link.port = port;
    link.dialPort = port;
    std::snprintf(link.address, sizeof link.address, "%s", host ? host : "");
    std::printf("Taking the match up again from its record: waiting %d s for the opponent\n", resumeWaitSeconds());
    std::fflush(stdout);
    if (e.isServer) listenAgain(link);
    showWait(r, e);
}

int reconnectSecondsLeft(const Reconnect& r) {
    if (!r.active) return 0;
    int64_t left = r.deadline - netNowMs();
    if (left <= 0) return 0;
    return static_cast<int>((left + 999) / 1000);
}

ReconnectResult reconnectPoll(Reconnect& r, PeerLink& link, End& e) {
    if (!r.active) return kReconnectResumed;
    const int64_t now = netNowMs();
    if (r.joined) {
        const int32_t stage = e.order.resume.stage;
        // A peer started again from a record must confirm the place first:
        // a record that does not fit turns it away, and the wait goes on.
        const bool confirmed = stage == kResumeNone || (stage == kResumeConfirming && !e.order.resume.peerRestarted);
        if (confirmed) {
            r.active = false;
            r.joined = false;
            e.linkStatus[0] = '\0';
            endRequestRedraw(e);
            return kReconnectResumed;
        }
        if (stage == kResumeFailed) {
            r.active = false;
            return kReconnectGiveUp;
        }
        if (stage == kResumeRefused) turnAway(r, link, e, "another match");
    }
    if (now >= r.deadline) {
        r.active = false;
        say("No return of the opponent within the wait\n");
        return kReconnectGiveUp;
    }
    if (!r.joined) {
        if (e.isServer) {
            if (acceptOpponent(link)) met(r, link, e);
        } else {
            if (link.connectStatus != kConnectTrying && now >= r.nextDial && link.texts) {
                r.nextDial = now + kRedialMs;
                connectStart(link, link.address, link.dialPort, *link.texts, kRedialMs);
            }
            if (connectPoll(link) == kConnectAccepted) met(r, link, e);
        }
    }
    showWait(r, e);
    return kReconnectWaiting;
}
