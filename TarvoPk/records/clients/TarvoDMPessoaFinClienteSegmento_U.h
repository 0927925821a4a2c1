#pragma once
// Segmentation of a client over time (PESSOAFINCLIENTESEGMENTO): from a
// start date on the client belongs to a segment. Shown as a detail grid of
// the client's financial data.
#include "registration/nDMClientDataSet.h"

inline const QString TarvoSSegmentacaoSemCliente = QStringLiteral(
    "É necessário inserir o cadastro de Cliente antes de realizar a segmentação, verifique!");
inline const QString TarvoSSegmentacaoRetroativa = QStringLiteral(
    "Este lançamento é retroativo, sendo que existem registros de segmentação com data posterior a informada, "
    "deseja prosseguir?");

class TTarvoDMPessoaFinClienteSegmento : public TnDMClientDataSet {
public:
    void ValidarDado() override;
};

class TTarvoDCPessoaFinClienteSegmento : public TnDMClientDataSet {};
