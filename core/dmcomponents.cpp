#include "dmcomponents.h"

#include <platform/tef/pdvtefapi.h>
#include <platform/tef/pdvtefd.h>

EadComponent::~EadComponent() = default;
TefComponent::~TefComponent() = default;
TefApiComponent::~TefApiComponent() = default;

TefClienteComponent::TefClienteComponent(std::unique_ptr<TPdvTEFD> cliente) : m_cliente(std::move(cliente)) {}
TefClienteComponent::~TefClienteComponent() = default;

TefApiClienteComponent::TefApiClienteComponent(std::unique_ptr<TPdvTEFAPI> cliente) : m_cliente(std::move(cliente)) {}
TefApiClienteComponent::~TefApiClienteComponent() = default;
bool TefApiClienteComponent::Inicializado() const { return m_cliente && m_cliente->Inicializado(); }
void TefApiClienteComponent::DesInicializar()
{
    if (m_cliente)
        m_cliente->DesInicializar();
}
PafWriterComponent::~PafWriterComponent() = default;
BlocoXComponent::~BlocoXComponent() = default;
NFeComponent::~NFeComponent() = default;
NFCeComponent::~NFCeComponent() = default;
