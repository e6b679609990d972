#include "dmcomponents.h"

EadComponent::~EadComponent() = default;
TefComponent::~TefComponent() = default;
TefApiComponent::~TefApiComponent() = default;
PafWriterComponent::~PafWriterComponent() = default;
BlocoXComponent::~BlocoXComponent() = default;
NFeComponent::~NFeComponent() = default;
NFCeComponent::~NFCeComponent() = default;
