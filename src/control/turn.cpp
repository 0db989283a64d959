/*
 * Runs a minimal TURN client over UDP. It builds STUN requests by hand, keeps one of them in
 * flight at a time, and checks each answer before acting on it. Request lays out a message, stores
 * it in sent_ and sends it: first the header, then the attributes for that request, then, once a
 * key exists, the long-term credentials and an HMAC-SHA1 integrity check. Update resends that
 * message on a timer; when nothing is in flight, it asks for a refresh or a channel bind. Receive
 * filters datagrams by source address and framing, passes ChannelData payloads up, and hands a
 * STUN answer that matches the current transaction to Answered. Answered either records a success
 * or, on a 401 or 438 challenge, derives the key and asks again. Failed keeps the first problem;
 * after that, Receive, Update, BindPeer and SendToPeer do nothing and Allocated answers false.
 */
#include "control/turn.h"

#include <nettle/base64.h>
#include <nettle/hmac.h>
#include <nettle/md5.h>

#include <cstring>
#include <random>

// The message types and attributes of STUN and TURN this client speaks.
enum : uint16_t {
    // A success type is its request type plus 0x0100, and an error type is the request type plus
    // 0x0110; Answered's kSuccess and kError tables rely on this layout.
    kAllocateRequest = 0x0003, kAllocateSuccess = 0x0103, kAllocateError = 0x0113,
    kRefreshRequest = 0x0004, kRefreshSuccess = 0x0104, kRefreshError = 0x0114,
    kBindRequest = 0x0009, kBindSuccess = 0x0109, kBindError = 0x0119,
};
enum : uint16_t {
    kUsername = 0x0006, kIntegrity = 0x0008, kErrorCode = 0x0009, kChannelNumber = 0x000C, kLifetime = 0x000D,
    kPeerAddress = 0x0012, kRealm = 0x0014, kNonce = 0x0015, kRelayedAddress = 0x0016, kTransport = 0x0019,
};
// kCookie sits in every header at bytes 4 to 7, and it is also the XOR mask for address
// attributes.
static const uint32_t kCookie = 0x2112A442;
// The header is 20 bytes: type, length, kCookie and a 12-byte transaction id. The length field
// never counts the header.
static const size_t kHeader = 20, kIntegrityBytes = SHA1_DIGEST_SIZE;
// Allocations are asked for ten minutes and refreshed halfway; a channel
// (and the permission it carries) lasts ten minutes, its permission five,
// so it is bound again every four.
static const uint32_t kAskLifetimeSeconds = 600;
static const uint32_t kRebindMs = 240 * 1000;
// The relay may ask for a fresh nonce a few times in a row, not forever.
static const int kMostNonces = 3;

// The 20-byte signature becomes a 28-character base64 password: BASE64_ENCODE_RAW_LENGTH rounds 20
// bytes up to seven groups of four characters, the last one padded. The buffer has no terminator,
// so it is copied by its size.
TurnCredential MakeTurnCredential(const std::string& username, const uint8_t signature[20])
{
    TurnCredential credential;
    credential.username = username;
    char text[BASE64_ENCODE_RAW_LENGTH(SHA1_DIGEST_SIZE)];
    base64_encode_raw(text, SHA1_DIGEST_SIZE, signature);
    credential.password.assign(text, sizeof text);
    return credential;
}

// All STUN fields are big-endian, so these helpers read and write in network byte order.
static uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

static uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

static void Put16(std::vector<uint8_t>* out, uint16_t value)
{
    out->push_back(static_cast<uint8_t>(value >> 8));
    out->push_back(static_cast<uint8_t>(value));
}

static void Put32(std::vector<uint8_t>* out, uint32_t value)
{
    Put16(out, static_cast<uint16_t>(value >> 16));
    Put16(out, static_cast<uint16_t>(value));
}

// Rewrites the header's length field (bytes 2 and 3) in place; callers pass the byte count that
// follows the 20-byte header.
static void SetLength(std::vector<uint8_t>* message, size_t length)
{
    (*message)[2] = static_cast<uint8_t>(length >> 8);
    (*message)[3] = static_cast<uint8_t>(length);
}

// Computes the HMAC-SHA1 of the bytes under the key; the 20 bytes it writes are the integrity
// attribute's value.
static void Integrity(const std::vector<uint8_t>& key, const uint8_t* data, size_t size, uint8_t out[kIntegrityBytes])
{
    hmac_sha1_ctx hmac;
    hmac_sha1_set_key(&hmac, key.size(), key.data());
    hmac_sha1_update(&hmac, size, data);
    hmac_sha1_digest(&hmac, kIntegrityBytes, out);
}

bool UnwrapChannelData(const uint8_t* data, size_t size, uint16_t* channel, const uint8_t** payload,
                       size_t* payloadSize)
{
    // ChannelData begins with a channel number whose first byte lies in 0x40 to 0x7F, which sets
    // it apart from STUN, whose first two bits are zero.
    if (size < kChannelDataHeader || data[0] < 0x40 || data[0] > 0x7F)
        return false;
    // The length field counts the payload only. For example, a 12-byte datagram with length 5
    // passes with 3 bytes of padding, while length 4 leaves 4 extra bytes and is refused.
    const size_t length = Get16(data + 2);
    // Over UDP the relay may pad to four bytes, never cut short.
    if (length > size - kChannelDataHeader || size - kChannelDataHeader - length > 3)
        return false;
    *channel = Get16(data);
    *payload = data + kChannelDataHeader;
    *payloadSize = length;
    return true;
}

static bool LooksLikeStun(const uint8_t* data, size_t size)
{
    // A STUN message needs three things: the top two bits of the type clear, kCookie at bytes 4 to
    // 7, and a length that is a multiple of four and, added to the header, exactly fills the
    // datagram. For example, a 56-byte datagram needs length 36.
    return size >= kHeader && (data[0] & 0xC0) == 0 && Get32(data + 4) == kCookie &&
           size_t(Get16(data + 2)) + kHeader == size && Get16(data + 2) % 4 == 0;
}

bool LooksLikeTurn(const uint8_t* data, size_t size)
{
    uint16_t channel;
    const uint8_t* payload;
    size_t payloadSize;
    // The values UnwrapChannelData writes out are thrown away; only whether the framing holds
    // matters here.
    return LooksLikeStun(data, size) || UnwrapChannelData(data, size, &channel, &payload, &payloadSize);
}

// A message's attributes, checked for lengths that stay inside it; the
// integrity check found is noted with where it begins.
struct StunAttributes {
    struct Attribute {
        uint16_t type;
        const uint8_t* value;
        size_t size;
    };
    std::vector<Attribute> found;
    // Stays 0 when no integrity attribute is found; 0 can never be a real offset, because
    // attributes start after the 20-byte header.
    size_t integrityAt = 0;

    // Walks the type-length-value records from the end of the header. Each value is padded to four
    // bytes, so length 5 takes 8. A record that would run past the message fails the whole read.
    // Records after the integrity check are still bounds-checked but are not kept.
    bool Read(const uint8_t* data, size_t size)
    {
        for (size_t at = kHeader; at < size;) {
            if (size - at < 4)
                return false;
            const uint16_t type = Get16(data + at);
            const size_t length = Get16(data + at + 2);
            const size_t padded = (length + 3) / 4 * 4;
            if (padded > size - at - 4)
                return false;
            // Nothing after the integrity check is covered by it.
            if (integrityAt == 0)
                found.push_back({type, data + at + 4, length});
            if (type == kIntegrity && integrityAt == 0) {
                if (length != kIntegrityBytes)
                    return false;
                integrityAt = at;
            }
            at += 4 + padded;
        }
        return true;
    }
    // Returns the first kept attribute of the type, or nullptr; later repeats of the same type are
    // never seen.
    const Attribute* Find(uint16_t type) const
    {
        for (const Attribute& a : found) {
            if (a.type == type)
                return &a;
        }
        return nullptr;
    }
    // An absent attribute and an empty one both give an empty string; where the difference
    // matters, Answered tells them apart with Find.
    std::string Text(uint16_t type) const
    {
        const Attribute* a = Find(type);
        return a ? std::string(reinterpret_cast<const char*>(a->value), a->size) : std::string();
    }
};

// Accepts only the 8-byte form with family byte 0x01. The port is XORed with the top 16 bits of
// kCookie and the address with all of kCookie, and the address bytes are copied into ip in network
// order. A zero address or zero port counts as no address.
static bool ReadXorAddress(const StunAttributes::Attribute* a, CoordAddress* address)
{
    if (a == nullptr || a->size != 8 || a->value[1] != 0x01)
        return false;
    address->port = static_cast<uint16_t>(Get16(a->value + 2) ^ (kCookie >> 16));
    const uint32_t ip = Get32(a->value + 4) ^ kCookie;
    const uint8_t bytes[4] = {uint8_t(ip >> 24), uint8_t(ip >> 16), uint8_t(ip >> 8), uint8_t(ip)};
    std::memcpy(&address->ip, bytes, 4);
    return address->ip != 0 && address->port != 0;
}

// Writes the type, the unpadded length and the value, then zero bytes up to the next multiple of
// four of the whole buffer. This pads the value correctly because every message is four-byte
// aligned before each attribute is added.
static void PutAttribute(std::vector<uint8_t>* out, uint16_t type, const void* value, size_t size)
{
    Put16(out, type);
    Put16(out, static_cast<uint16_t>(size));
    const uint8_t* bytes = static_cast<const uint8_t*>(value);
    out->insert(out->end(), bytes, bytes + size);
    while (out->size() % 4 != 0)
        out->push_back(0);
}

// The reverse of ReadXorAddress: a reserved byte, family 0x01, then the port and address masked
// with kCookie.
static void PutXorAddress(std::vector<uint8_t>* out, uint16_t type, const CoordAddress& address)
{
    uint8_t ip[4];
    std::memcpy(ip, &address.ip, 4);
    std::vector<uint8_t> value = {0, 0x01};
    Put16(&value, static_cast<uint16_t>(address.port ^ (kCookie >> 16)));
    Put32(&value, Get32(ip) ^ kCookie);
    PutAttribute(out, type, value.data(), value.size());
}

TurnClient::TurnClient(DatagramSender* sender, const CoordAddress& server, const TurnCredential& credential,
                       uint32_t nowMs)
    : sender_(sender), server_(server), credential_(credential)
{
    // The first Allocate is sent at once, without credentials; the relay's challenge to it is
    // answered in Answered.
    Request(Ask::kAllocate, nowMs);
}

void TurnClient::Failed(const std::string& why)
{
    // Only the first problem is kept; later failures leave it as it was.
    if (problem_.empty())
        problem_ = "the relay at " + CoordAddressText(server_) + " " + why;
    waiting_ = false;
}

// Each new request (resends aside) gets a fresh 12-byte transaction id, which Receive matches
// answers against. Once a new request is sent, answers to earlier ones are ignored.
void TurnClient::Request(Ask ask, uint32_t nowMs)
{
    // Indexed by Ask, so its order must match the enum: kAllocate, kBind, kRefresh.
    static const uint16_t kTypes[] = {kAllocateRequest, kBindRequest, kRefreshRequest};
    std::random_device random;
    for (size_t i = 0; i < sizeof transaction_; i += 4) {
        const uint32_t r = random() ^ counter_++;
        std::memcpy(transaction_ + i, &r, 4);
    }
    std::vector<uint8_t> m;
    Put16(&m, kTypes[static_cast<int>(ask)]);
    // A length placeholder, written once all attributes are in.
    Put16(&m, 0);
    Put32(&m, kCookie);
    m.insert(m.end(), transaction_, transaction_ + sizeof transaction_);
    if (ask == Ask::kAllocate) {
        const uint8_t udp[4] = {17, 0, 0, 0};
        PutAttribute(&m, kTransport, udp, sizeof udp);
    } else if (ask == Ask::kRefresh) {
        std::vector<uint8_t> lifetime;
        Put32(&lifetime, kAskLifetimeSeconds);
        PutAttribute(&m, kLifetime, lifetime.data(), lifetime.size());
    } else {
        std::vector<uint8_t> channel;
        // The CHANNEL-NUMBER value is the channel followed by two reserved bytes.
        Put16(&channel, kTurnChannel);
        Put16(&channel, 0);
        PutAttribute(&m, kChannelNumber, channel.data(), channel.size());
        PutXorAddress(&m, kPeerAddress, peer_);
    }
    // Once a key exists, every request carries the username, realm and nonce. The HMAC is computed
    // while the length already counts the integrity record still to come (a 4-byte record header
    // plus 20 bytes). For example, 40 bytes of attributes give length 64 at hashing time.
    if (!key_.empty()) {
        PutAttribute(&m, kUsername, credential_.username.data(), credential_.username.size());
        PutAttribute(&m, kRealm, realm_.data(), realm_.size());
        PutAttribute(&m, kNonce, nonce_.data(), nonce_.size());
        SetLength(&m, m.size() - kHeader + 4 + kIntegrityBytes);
        uint8_t check[kIntegrityBytes];
        Integrity(key_, m.data(), m.size(), check);
        PutAttribute(&m, kIntegrity, check, sizeof check);
    }
    // The final length over all attributes; with integrity present, it equals the length that was
    // hashed.
    SetLength(&m, m.size() - kHeader);
    sent_ = m;
    asked_ = ask;
    waiting_ = true;
    // tries_ counts sends of this one request, so the Resend below makes it 1.
    tries_ = 0;
    Resend(nowMs);
}

// Sends the stored bytes unchanged, so the transaction id stays the same across retries.
void TurnClient::Resend(uint32_t nowMs)
{
    sender_->SendDatagram(server_, sent_.data(), sent_.size());
    tries_++;
    sentAt_ = nowMs;
}

TurnClient::Heard TurnClient::Receive(const CoordAddress& from, const uint8_t* data, size_t size, uint32_t nowMs,
                                      const uint8_t** payload, size_t* payloadSize)
{
    // Anything not from the relay's address, and anything after a failure, is left for the caller.
    if (from.ip != server_.ip || from.port != server_.port || !problem_.empty())
        return Heard::kNothing;
    uint16_t channel;
    if (UnwrapChannelData(data, size, &channel, payload, payloadSize))
        return bound_ && channel == kTurnChannel ? Heard::kData : Heard::kControl;
    if (!LooksLikeStun(data, size))
        return Heard::kNothing;
    // A STUN message with no request in flight, or with a transaction id (bytes 8 to 19) other
    // than the current one, is swallowed as kControl.
    if (!waiting_ || std::memcmp(data + 8, transaction_, sizeof transaction_) != 0)
        return Heard::kControl;
    Answered(Get16(data), std::vector<uint8_t>(data, data + size), nowMs);
    return Heard::kControl;
}

void TurnClient::Answered(uint16_t type, const std::vector<uint8_t>& message, uint32_t nowMs)
{
    StunAttributes attributes;
    // A malformed attribute list is treated like a lost packet, so Update keeps resending the
    // request.
    if (!attributes.Read(message.data(), message.size()))
        return;
    static const uint16_t kSuccess[] = {kAllocateSuccess, kBindSuccess, kRefreshSuccess};
    static const uint16_t kError[] = {kAllocateError, kBindError, kRefreshError};
    const int ask = static_cast<int>(asked_);
    // Only the success and error types of the request in flight are handled; any other type is
    // dropped.
    if (type == kSuccess[ask]) {
        // Only the relay that knows the password can say yes.
        if (key_.empty() || attributes.integrityAt == 0)
            return;
        // The HMAC is checked over the bytes before the integrity attribute, with the length field
        // rewritten as if the message ended right after that attribute, matching how the sender
        // computed it.
        std::vector<uint8_t> covered(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(attributes.integrityAt));
        SetLength(&covered, attributes.integrityAt - kHeader + 4 + kIntegrityBytes);
        uint8_t check[kIntegrityBytes];
        Integrity(key_, covered.data(), covered.size(), check);
        if (std::memcmp(check, message.data() + attributes.integrityAt + 4, kIntegrityBytes) != 0)
            return;
        const StunAttributes::Attribute* lifetime = attributes.Find(kLifetime);
        if (asked_ == Ask::kAllocate) {
            // An Allocate success must carry both a relayed address and a four-byte lifetime;
            // otherwise the relay is given up on.
            if (!ReadXorAddress(attributes.Find(kRelayedAddress), &relayed_) || lifetime == nullptr ||
                lifetime->size != 4)
                return Failed("gave no relayed address");
            allocated_ = true;
        }
        if (asked_ != Ask::kBind) {
            allocatedAt_ = nowMs;
            // The lifetime arrives in seconds. For example, 600 gives 600000 ms, and Update asks
            // for a refresh once 300000 ms have passed.
            lifetimeMs_ = lifetime != nullptr && lifetime->size == 4 ? Get32(lifetime->value) * 1000 : 0;
        } else {
            bound_ = true;
            boundAt_ = nowMs;
        }
        waiting_ = false;
        // A success ends a run of nonce challenges.
        nonces_ = 0;
        return;
    }
    if (type != kError[ask])
        return;
    const StunAttributes::Attribute* error = attributes.Find(kErrorCode);
    if (error == nullptr || error->size < 4)
        return;
    // ERROR-CODE holds the class in the low three bits of byte 2 and the number in byte 3; for
    // example, 4 and 38 give 438.
    const int code = (error->value[2] & 7) * 100 + error->value[3];
    const std::string nonce = attributes.Text(kNonce);
    // 401 is treated as a challenge only while no key exists yet; 438, a stale nonce, is accepted
    // at any time.
    if ((code == 401 && key_.empty()) || code == 438) {
        // A challenge that leaves out the realm keeps the realm already known.
        const std::string realm = attributes.Find(kRealm) != nullptr ? attributes.Text(kRealm) : realm_;
        if (realm.empty() || nonce.empty())
            return Failed("asked for credentials without naming its realm");
        // nonces_ counts challenges since the last success, so the fourth challenge in a row gives
        // up.
        if (++nonces_ > kMostNonces)
            return Failed("kept asking for a fresh nonce");
        realm_ = realm;
        nonce_ = nonce;
        // The key is the MD5 of username:realm:password, and it signs every later request.
        const std::string secret = credential_.username + ":" + realm_ + ":" + credential_.password;
        md5_ctx md5;
        md5_init(&md5);
        md5_update(&md5, secret.size(), reinterpret_cast<const uint8_t*>(secret.data()));
        key_.resize(MD5_DIGEST_SIZE);
        md5_digest(&md5, MD5_DIGEST_SIZE, key_.data());
        // The same kind of request goes out again, now with credentials and a new transaction id.
        Request(asked_, nowMs);
        return;
    }
    // The reason phrase follows the four code bytes.
    const std::string reason(reinterpret_cast<const char*>(error->value + 4), error->size - 4);
    Failed("refused: " + std::to_string(code) + (reason.empty() ? "" : " " + reason));
}

void TurnClient::Update(uint32_t nowMs)
{
    if (!problem_.empty())
        return;
    if (waiting_) {
        // Unsigned subtraction keeps the elapsed time right even when nowMs wraps.
        if (nowMs - sentAt_ < kTurnRetryMs)
            return;
        // After kTurnTries sends plus one more retry interval, the relay is taken to be away. The
        // message shows whole seconds: 7 × 500 / 1000 gives 3.
        if (tries_ >= kTurnTries)
            return Failed("did not answer within " + std::to_string(kTurnTries * kTurnRetryMs / 1000) + " seconds");
        Resend(nowMs);
        return;
    }
    // Only one request is in flight at once, and a due refresh goes before a bind. A bind is asked
    // for when a peer is known and either no channel exists yet or kRebindMs has passed since the
    // last bind.
    if (allocated_ && nowMs - allocatedAt_ >= lifetimeMs_ / 2)
        Request(Ask::kRefresh, nowMs);
    else if (peerKnown_ && (!bound_ || nowMs - boundAt_ >= kRebindMs))
        Request(Ask::kBind, nowMs);
}

bool TurnClient::Allocated(CoordAddress* relayed) const
{
    // Answers false after a failure, even if an allocation once succeeded.
    if (!allocated_ || !problem_.empty())
        return false;
    *relayed = relayed_;
    return true;
}

void TurnClient::BindPeer(const CoordAddress& peer, uint32_t nowMs)
{
    peer_ = peer;
    peerKnown_ = true;
    // If a request is in flight, the bind waits: peerKnown_ is already set, so Update asks for it
    // once that request is answered.
    if (!waiting_ && problem_.empty())
        Request(Ask::kBind, nowMs);
}

void TurnClient::SendToPeer(const uint8_t* data, size_t size)
{
    // Datagrams too long for the 16-bit length field are dropped, as is anything sent before the
    // channel is bound. No padding is added after the payload.
    if (!bound_ || !problem_.empty() || size > 0xFFFF)
        return;
    std::vector<uint8_t> wrapped;
    Put16(&wrapped, kTurnChannel);
    Put16(&wrapped, static_cast<uint16_t>(size));
    wrapped.insert(wrapped.end(), data, data + size);
    sender_->SendDatagram(server_, wrapped.data(), wrapped.size());
}
