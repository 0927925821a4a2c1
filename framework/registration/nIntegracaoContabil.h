#pragma once
// Registrations that show the accounting postings of their current record
// (the accounting preview, opened by their button "Integração Contábil" and by
// other modules through this interface).
class IDMComIntegracaoContabil {
public:
    virtual ~IDMComIntegracaoContabil() = default;
    virtual void AbrirIntegracaoContabil() = 0;
};
